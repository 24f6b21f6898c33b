// The terminal front end end to end: exit status, what it prints and what
// its trace holds, with the simulated mouse on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "cli/cli_fixture.h"
#include "support/no_hid_interfaces.h"
#include "device/commands.h"
#include "device/device_link.h"

namespace zeltar::test {
namespace {

// A mouse at 3.07 that reports 3.08 once flashed. With a 308 package this leads to an update
// offer, and the final version check succeeds because VersionAfterUpdate equals the package
// version.
const char* kR500OneVersionBehind =
    "[Mouse]\nModelCode=R500\nVersion=307\nVersionAfterUpdate=308\n";

// Gives these tests their own suite name. Googletest builds a new fixture for each TEST_F, so
// holds, environment and backendsOpened start fresh in each test but add up over several runs
// within one.
class CliRun : public CliFixture {};

// A whole update of an "R500" mouse with a 120-block package.
TEST_F(CliRun, FullUpdateEndsOnSuccessfullyUpdateAndTracesEveryBlock) {
    // The image is 120 * 1024 = 122880 bytes. The fixture adds the block index to its byte
    // pattern, which otherwise repeats in each block, so no two of these blocks are equal.
    MakeProgramFolder(308, 120);
    CliResult r = RunSimulated(kR500OneVersionBehind, {"--yes"});

    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(r.badTraceLines.empty()) << r.badTraceLines.front();
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back().Event(), "exit");
    EXPECT_EQ(r.trace.back().Get("code"), "0");
    // 05 is the offer that --yes accepts, and 09 is the screen that shows the version read back
    // from the mouse.
    EXPECT_EQ(ScreensOf(r.trace), (std::vector<std::string>{"05", "10", "07", "09"}));

    // Times never go backwards, and every event has one.
    long long previous = 0;
    // Equal times are allowed, since several events can fall on the same moment of the virtual
    // clock.
    for (const auto& e : r.trace) {
        ASSERT_TRUE(e.Has("t")) << e.Event();
        long long t = std::stoll(e.Get("t"));
        EXPECT_GE(t, previous);
        previous = t;
    }

    // 120 writes, block numbers 20 to 139, each followed by a read-back of the
    // same block before the next feature send of a block.
    std::vector<int> written;
    // Holds the block number that was written and still waits for its read-back, or -1 when none
    // does. Block numbers come from an unsigned byte here, so -1 cannot be mistaken for one.
    int pendingReadBack = -1;
    for (const auto& e : EventsOf(r.trace, "set_feature")) {
        auto data = HexToBytes(e.Get("data"));
        ASSERT_GE(data.size(), 3u);
        // Byte 0 and the command code in byte 1 together tell a block write from a read-back; byte
        // 2 carries the block number in both. Other feature sends pass through without touching
        // the pending state.
        if (data[0] == 0x51 && data[1] == kWriteBlockCommand.code) {
            EXPECT_EQ(data.size(), kLongReportLength);
            EXPECT_EQ(pendingReadBack, -1) << "block " << pendingReadBack << " was not read back";
            written.push_back(data[2]);
            pendingReadBack = data[2];
        } else if (data[0] == 0x50 && data[1] == kReadBlockCommand.code) {
            EXPECT_EQ(data[2], pendingReadBack);
            pendingReadBack = -1;
        }
    }
    // Inside the loop a missing read-back shows up only at the next write, so the last block, 139,
    // needs this check of its own.
    EXPECT_EQ(pendingReadBack, -1);
    ASSERT_EQ(written.size(), 120u);
    for (int i = 0; i < 120; ++i) EXPECT_EQ(written[i], 20 + i);

    // One progress event per block: 2, 2, 3 ... 100, 101.
    auto progress = EventsOf(r.trace, "progress");
    ASSERT_EQ(progress.size(), 120u);
    // The division drops the remainder: i = 0 and i = 1 both give 2, i = 2 gives 200 / 120 + 2 =
    // 3, and i = 119 gives 11900 / 120 + 2 = 101.
    for (int i = 0; i < 120; ++i) EXPECT_EQ(progress[i].Get("value"), std::to_string(i * 100 / 120 + 2));

    // The new version on screen 09, read from the mouse.
    auto texts = EventsOf(r.trace, "text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().Get("label"), "device");
    EXPECT_EQ(texts.back().Get("text"), "3.08");

    EXPECT_NE(r.out.find("Update firmware 3.07 -> 3.08? yes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[09] Successfully update\n     Configured firmware: 3.08\n     Mouse firmware: 3.08"), std::string::npos) << r.out;
    // The last block's 101 shows as the bar's full 100, once.
    size_t full = r.out.find("Writing: 100%");
    // Block index 118 already gives 11800 / 120 + 2 = 100 and index 119 gives 101. Both come out
    // as 100%, so the text must appear once and not be repeated for the second event.
    ASSERT_NE(full, std::string::npos);
    EXPECT_EQ(r.out.find("Writing: 100%", full + 1), std::string::npos);
    EXPECT_EQ(r.out.find("Writing: 101%"), std::string::npos);
}

// The waits of the trace are the clock's waits: the 10 s settling of the
// bootloader and the 6 s between screens 07 and 09 are among them.
TEST_F(CliRun, TraceRecordsTheSequencesWaits) {
    MakeProgramFolder(308, 4);
    CliResult r = RunSimulated(kR500OneVersionBehind, {"--yes"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    int settle = 0, pause = 0, blocks = 0;
    for (const auto& e : EventsOf(r.trace, "wait")) {
        // Each comparison adds 1 or 0 to its counter. The values are compared as text, so the
        // trace has to write whole milliseconds without a unit.
        settle += e.Get("ms") == "10000";
        pause += e.Get("ms") == "6000";
        blocks += e.Get("ms") == "70";
    }
    EXPECT_EQ(settle, 1);
    EXPECT_EQ(pause, 1);
    // One 70 ms wait for each of the package's 4 blocks; a change of the block count above has to
    // be made here too.
    EXPECT_EQ(blocks, 4);
    auto finds = EventsOf(r.trace, "find");
    ASSERT_FALSE(finds.empty());
    // The first search is for the mouse in its normal mode, and it succeeds because this profile
    // does not start in the bootloader.
    EXPECT_EQ(finds.front().Get("pid"), "0x1316");
    EXPECT_EQ(finds.front().Get("found"), "true");
}

// One run with an offer. Versions are in hundredths, so 307 prints as 3.07; typed is the whole of
// standard input, and terminal says whether that input counts as a terminal.
struct OfferCase {
    const char* name;
    uint16_t mouseVersion;
    std::vector<std::string> extra;
    bool terminal;
    const char* typed;
    int code;
    const char* lastScreen;
    const char* printed;
};

// The answers to an offer, on a terminal and without one.
TEST_F(CliRun, OffersAreTakenOrDeclinedAsTheUserSays) {
    // The first case has a "y" waiting on standard input and must still be declined, because
    // without a terminal nobody was asked. Blanks around the answer and its case do not matter,
    // while an empty line and the end of input both count as no. A downgrade follows the same
    // rules with its own wording and screen 04.
    const OfferCase cases[] = {
        {"no terminal, no --yes", 307, {}, false, "y\n", 2, "05",
         "Update firmware 3.07 -> 3.08? no: there is no terminal to ask on"},
        {"terminal, yes", 307, {}, true, "y\n", 0, "09", "Update firmware 3.07 -> 3.08? [y/N] "},
        {"terminal, YES in capitals", 307, {}, true, " YES \n", 0, "09", "[y/N]"},
        {"terminal, no", 307, {}, true, "n\n", 2, "05", "[y/N]"},
        {"terminal, empty line", 307, {}, true, "\n", 2, "05", "[y/N]"},
        {"terminal, end of input", 307, {}, true, "", 2, "05", "[y/N]"},
        {"downgrade declined", 309, {}, true, "n\n", 2, "04", "Downgrade firmware 3.09 -> 3.08? [y/N] "},
        {"downgrade with --yes", 309, {"--yes"}, false, "", 0, "09", "Downgrade firmware 3.09 -> 3.08? yes"},
    };
    // One package serves all cases: only the mouse's version changes, and that is what turns the
    // offer from an update into a downgrade.
    MakeProgramFolder(308, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run reads both members when it builds the host, so they must be set before RunSimulated
        // and set again for each case, as they keep their values.
        inIsTerminal = c.terminal;
        input = c.typed;
        std::string profile = "[Mouse]\nModelCode=R500\nVersion=" + std::to_string(c.mouseVersion) +
                              "\nVersionAfterUpdate=308\n";
        CliResult r = RunSimulated(profile, c.extra);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        auto screens = ScreensOf(r.trace);
        ASSERT_FALSE(screens.empty());
        EXPECT_EQ(screens.back(), c.lastScreen);
        EXPECT_NE(r.out.find(c.printed), std::string::npos) << r.out;
        // Status 2 marks a declined offer; the cases that end with 0 do need the bootloader
        // command and are left out here.
        if (c.code == 2) {
            // A declined offer never asks the mouse for its bootloader.
            for (const auto& e : EventsOf(r.trace, "set_feature")) {
                EXPECT_NE(HexToBytes(e.Get("data"))[1], kEnterBootloaderCommand.code);
            }
        }
    }
}

// One run that reaches its end without an answer; screens is the full list in order, not just the
// last one.
struct EndCase {
    const char* name;
    const char* profile;
    uint16_t packageVersion;
    int code;
    std::vector<std::string> screens;
};

// Runs that need no answer: the exit status follows the last screen.
TEST_F(CliRun, ExitStatusFollowsTheLastScreen) {
    // A mouse waiting in its bootloader is flashed without an offer, so those lists start at 10
    // and no --yes is needed. With RebootDelayMs=-1 the list shows 09 before 06: screen 09 comes
    // up before the mouse is known to be back. The R500 case is refused although 307 is newer than
    // the mouse's 306.
    const EndCase cases[] = {
        {"up to date", "[Mouse]\nVersion=308\n", 308, 0, {"03"}},
        {"no mouse", "[Mouse]\nPresent=0\n", 308, 1, {"02"}},
        {"version query fails", "[Mouse]\nVersion=307\n[Faults]\nVersionStatus=2\n", 308, 1, {"06"}},
        {"R500 refuses a package below 3.08", "[Mouse]\nModelCode=R500\nVersion=306\n", 307, 1, {"06"}},
        {"mouse waiting in its bootloader", "[Mouse]\nMode=bootloader\nVersionAfterUpdate=308\n", 308, 0,
         {"10", "07", "09"}},
        {"mouse does not come back", "[Mouse]\nMode=bootloader\nRebootDelayMs=-1\n", 308, 1,
         {"10", "07", "09", "06"}},
        {"a block fails its read-back", "[Mouse]\nMode=bootloader\n[Faults]\nReadbackMismatch=21\nRewriteStatus=5\n",
         308, 1, {"10", "06"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case because the version differs. A package of another version may
        // stay in the folder from an earlier case; config.ini is overwritten and names the one to
        // use.
        MakeProgramFolder(c.packageVersion, 3);
        CliResult r = RunSimulated(c.profile);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_EQ(ScreensOf(r.trace), c.screens) << r.out;
        ASSERT_FALSE(r.trace.empty());
        EXPECT_EQ(r.trace.back().Event(), "exit");
        // The status in the trace's last event must be the one that the process returns, since a
        // reader of the trace has no other source for it.
        EXPECT_EQ(r.trace.back().Get("code"), std::to_string(c.code));
    }
}

// shown is the mouse's version line on screen 09, and reported is the full message on stderr after
// the program's name.
struct UnconfirmedCase {
    const char* name;
    const char* profile;
    uint16_t packageVersion;
    int blockCount;
    const char* shown;
    const char* reported;
};

// Screen 09 shows whatever the mouse reports once it is back; the exit
// status is 0 only when that is the package's version.
TEST_F(CliRun, AnUpdateTheMouseDoesNotReportEndsWithStatus1) {
    // The empty package has no blocks, so the mouse keeps 3.07 while 9.99 is expected. A version
    // query that fails after the update shows as -.-- and is reported as no version, and it ends
    // with status 1 just like a wrong version.
    const UnconfirmedCase cases[] = {
        {"old version after the update", "[Mouse]\nVersion=307\nVersionAfterUpdate=307\n", 308, 2,
         "Mouse firmware: 3.07", "after the update the mouse reports firmware 3.07, expected 3.08\n"},
        {"version query fails after the update",
         "[Mouse]\nVersion=307\nVersionAfterUpdate=308\n[Faults]\nVersionStatusAfterUpdate=3\n", 308, 2,
         "Mouse firmware: -.--", "after the update the mouse reports no firmware version, expected 3.08\n"},
        {"empty package", "[Mouse]\nVersion=307\n", 999, 0, "Mouse firmware: 3.07",
         "after the update the mouse reports firmware 3.07, expected 9.99\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProgramFolder(c.packageVersion, c.blockCount);
        CliResult r = RunSimulated(c.profile, {"--yes"});
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        // The screens are the same as those of a successful update, so a caller can tell the two
        // apart only by the exit status and by stderr.
        EXPECT_EQ(ScreensOf(r.trace), (std::vector<std::string>{"05", "10", "07", "09"}));
        EXPECT_NE(r.out.find("[09] Successfully update"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        EXPECT_EQ(r.err, std::string("zeltar-updater-cli: ") + c.reported);
        ASSERT_FALSE(r.trace.empty());
        EXPECT_EQ(r.trace.back().Get("code"), "1");
    }
}

// Interrupts are held exactly while a flash worker may write the mouse.
TEST_F(CliRun, InterruptsAreHeldOnlyWhileTheMouseIsWritten) {
    MakeProgramFolder(308, 2);
    CliResult upToDate = RunSimulated("[Mouse]\nVersion=308\n");
    EXPECT_EQ(upToDate.code, 0);
    // No call at all is expected, not a balanced pair: a run that writes nothing must leave
    // interrupts alone.
    EXPECT_TRUE(holds.empty());

    CliResult declined = RunSimulated(kR500OneVersionBehind);
    EXPECT_EQ(declined.code, 2);
    EXPECT_TRUE(holds.empty());

    CliResult updated = RunSimulated(kR500OneVersionBehind, {"--yes"});
    EXPECT_EQ(updated.code, 0);
    // Exactly one hold and one release, in that order. A missing release would leave interrupts
    // held after the flash.
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));

    // holds collects the calls of all runs in a test, so without this the pair from the run before
    // would be counted again.
    holds.clear();
    // This path has no offer, so it shows that the hold belongs to the flash and not to the
    // accepting of an offer.
    CliResult flashOnly = RunSimulated("[Mouse]\nMode=bootloader\n");
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));
}

TEST_F(CliRun, NoMouseShowsTheBootloaderMessageAndKeepsSearching) {
    MakeProgramFolder(308, 1);
    CliResult r = RunSimulated("[Mouse]\nPresent=0\n");
    EXPECT_EQ(r.code, 1);
    auto messages = EventsOf(r.trace, "message");
    // The message is shown once for the whole bootloader search, however many tries follow it.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Get("text").find("trying to find the bootloader device"), std::string::npos);
    // 1 normal search, 2 quick and 301 patient ones for the bootloader.
    EXPECT_EQ(EventsOf(r.trace, "find").size(), 304u);
    EXPECT_NE(r.out.find("is trying to find the bootloader device"), std::string::npos);
    EXPECT_NE(r.out.find("[02] Can not find"), std::string::npos);
}

// One failure has to reach three places with the same cause: the log, a trace event with separate
// fields, and stderr.
TEST_F(CliRun, TheFlashFailureAndItsCauseAreLoggedTracedAndPrinted) {
    MakeProgramFolder(308, 3);
    CliResult r = RunSimulated("[Mouse]\nMode=bootloader\n[Faults]\nReadbackMismatch=21\nRewriteStatus=5\n");
    EXPECT_EQ(r.code, 1);
    // The profile names block number 21 and the message says block 1: numbers on the wire start at
    // 20, so 21 - 20 = 1. A change of that first number would change both.
    const std::string cause =
        "cause: block 1 confirm: the read-back differs and no rewrite was done (refused, status 5) after 10 tries";
    std::vector<std::string> lines;
    for (const auto& e : EventsOf(r.trace, "log")) lines.push_back(e.Get("line"));
    ASSERT_GE(lines.size(), 2u);
    // Only the end of a log line is compared, so whatever stands before the message does not
    // matter. The length check must come first: for a line shorter than the ending, the unsigned
    // subtraction would wrap to a huge position and compare would throw.
    const auto endsWith = [](const std::string& line, const std::string& end) {
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    };
    // The order counts: the line about the failed step comes first, and its cause is the last line
    // of the log.
    EXPECT_TRUE(endsWith(lines[lines.size() - 2], "makesure_block failed"));
    EXPECT_TRUE(endsWith(lines.back(), cause));
    const auto traced = EventsOf(r.trace, "cause");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0].Get("step"), "confirm");
    EXPECT_EQ(traced[0].Get("block"), "1");
    EXPECT_EQ(traced[0].Get("error"), "refused");
    EXPECT_EQ(traced[0].Get("number_kind"), "status");
    EXPECT_EQ(traced[0].Get("number"), "5");
    EXPECT_EQ(traced[0].Get("tries"), "10");
    EXPECT_NE(r.err.find(cause + "\n"), std::string::npos) << r.err;
}

// A mouse whose only node this user may not open: one search, the notice
// with the node, and the end on screen 02, without the bootloader search.
TEST_F(CliRun, AMouseThatMayNotBeOpenedEndsAtOnceAfterTheNotice) {
    // A backend that lists one node and reports it as denied, with the access error handed to its
    // base class. It takes the place of the native backend, because the simulated mouse is not
    // used in this test.
    class DeniedMouse : public NoHidInterfaces {
    public:
        DeniedMouse() : NoHidInterfaces(kErrorAccessDenied) {}
        std::vector<std::string> ListInterfaces() override { return {"/dev/hidraw3"}; }
        bool SawAccessDenied() const override { return true; }
        std::vector<DeniedInterface> DeniedInterfaces() const override {
            // The mode is an octal literal, and the notice prints it in octal again as 0600. The
            // product id appears there as 1316.
            return {{"/dev/hidraw3", kNormalProductId, "root", "root", 0600}};
        }
    };
    MakeProgramFolder(308, 1);
    // A factory and not an object: each run takes ownership of its own backend, and this test
    // makes two runs.
    nativeBackend = [] { return std::make_unique<DeniedMouse>(); };
    // Run is called directly because RunSimulated would add --simulate, and the native backend
    // would not be used. There is no virtual clock either, so a wait here would take real time.
    CliResult r = Run({"--program-folder", ProgramFolder(), "--trace", TracePath()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(ScreensOf(r.trace), std::vector<std::string>{"02"});
    EXPECT_TRUE(EventsOf(r.trace, "wait").empty()) << "no five-minute search";
    EXPECT_EQ(EventsOf(r.trace, "find").size(), 1u);
    // The closing "help" is the text that the fixture puts in accessDeniedHelp; it must follow
    // directly after the list of nodes.
    EXPECT_NE(r.out.find("The mouse is connected, but this user may not open it.\n"
                         "  /dev/hidraw3 (product id 1316): owner root, group root, mode 0600\nhelp"),
              std::string::npos)
        << r.out;
    // The mouse is there: the result is a failure, not "no-mouse".
    CliResult json = Run({"--program-folder", ProgramFolder(), "--json"});
    // rfind with position 0 can match only at the start, so this is a prefix test that also fixes
    // the order of the first three JSON fields.
    EXPECT_EQ(json.out.rfind("{\"status\":\"failed\",\"exit_code\":1,\"screen\":\"02\",", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("\"reason\":\"The mouse is connected, but this user may not open it.\""), std::string::npos)
        << json.out;
}

// A check stops at the offer: it never asks for the bootloader, and a mouse
// already in its bootloader is reported, not flashed.
TEST_F(CliRun, CheckNeverEntersTheBootloader) {
    MakeProgramFolder(308, 3);
    struct Case {
        const char* profile;
        int code;
        std::vector<std::string> screens;
    };
    // Status 2 means that an update or a downgrade is on offer, although nobody was asked. The
    // mouse in its bootloader ends with 1 and shows no screen at all.
    const Case cases[] = {
        {"[Mouse]\nVersion=308\n", 0, {"03"}},
        {kR500OneVersionBehind, 2, {"05"}},
        {"[Mouse]\nVersion=309\n", 2, {"04"}},
        {"[Mouse]\nMode=bootloader\n", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        CliResult r = RunSimulated(c.profile, {"--check"});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(ScreensOf(r.trace), c.screens);
        for (const auto& e : EventsOf(r.trace, "set_feature")) {
            const auto data = HexToBytes(e.Get("data"));
            ASSERT_GE(data.size(), 2u);
            EXPECT_NE(data[1], kEnterBootloaderCommand.code) << "asked for the bootloader";
            // Leaving out only the command that enters the bootloader would not be enough: a mouse
            // that is already there could be flashed without it, so the start command is ruled out
            // as well.
            EXPECT_NE(data[1], kBldrStartCommand.code) << "started a flash";
        }
    }
    CliResult bootloader = RunSimulated("[Mouse]\nMode=bootloader\n", {"--check"});
    EXPECT_NE(bootloader.err.find("bootloader"), std::string::npos) << bootloader.err;
}

// With --json stdout carries the one object and nothing else.
TEST_F(CliRun, JsonLeavesStdoutToTheResult) {
    MakeProgramFolder(308, 3);
    CliResult r = RunSimulated(kR500OneVersionBehind, {"--json", "--yes"});
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    // The first line break is also the last character, so stdout holds exactly one line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_EQ(r.out.rfind("{\"status\":\"updated\",\"exit_code\":0,\"screen\":\"09\",", 0), 0u) << r.out;
    EXPECT_NE(r.err.find("[09] Successfully update"), std::string::npos) << "the screens go to stderr";
}

TEST_F(CliRun, MissingConfigurationEndsOnScreen01WithoutSearching) {
    // MakeProgramFolder is not called, so the program folder exists but is empty and there is no
    // config.ini to read.
    CliResult r = RunSimulated("[Mouse]\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(ScreensOf(r.trace), (std::vector<std::string>{"01"}));
    // The configuration is checked before any search, so a run that cannot update anything never
    // looks for the mouse.
    EXPECT_TRUE(EventsOf(r.trace, "find").empty());
    EXPECT_FALSE(EventsOf(r.trace, "log").empty()) << "the refusal is logged";
    EXPECT_NE(r.out.find("[01] Firmware incorrect"), std::string::npos);
}

// prepare spoils the program folder in one way; file and cause are the two parts of the single
// line expected on stderr.
struct RefusedFileCase {
    const char* name;
    std::function<void()> prepare;
    const char* file;  // in the program folder
    const char* cause;
    size_t logLines;  // as ever: refusal and name for config.ini, the name for a package
};

// Screen 01 stays "Firmware incorrect"; one line on stderr names the file
// and what is wrong with it.
TEST_F(CliRun, Screen01NamesTheRefusedFileAndWhy) {
    // The lambdas capture this to reach the fixture's helpers. The checksum case opens the package
    // for both reading and writing, which keeps its contents, and replaces one byte behind the
    // header, so the length still fits and only the checksum can give it away.
    const RefusedFileCase cases[] = {
        {"no config.ini", [] {}, "config.ini", "does not exist", 2},
        {"a folder as config.ini",
         [this] { std::filesystem::create_directory(ProgramFolderPath("config.ini")); }, "config.ini",
         "cannot be opened for reading", 2},
        {"garbage config.ini", [this] { WriteFile(ProgramFolderPath("config.ini"), "\x01\x1b[2J\xff"); },
         "config.ini", "has no Version in section [Firmware]", 2},
        {"no package",
         [this] {
             MakeProgramFolder(308, 1);
             std::filesystem::remove(ProgramFolderPath("ZELTAR_Firmware_3.08.bin"));
         },
         "ZELTAR_Firmware_3.08.bin", "does not exist", 1},
        {"package with a wrong checksum",
         [this] {
             MakeProgramFolder(308, 1);
             std::fstream package(ProgramFolderPath("ZELTAR_Firmware_3.08.bin"),
                                  std::ios::binary | std::ios::in | std::ios::out);
             package.seekp(kSingleImageHeaderSize + 5);
             package.put('\x55');
         },
         "ZELTAR_Firmware_3.08.bin", "does not match its checksum", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty folder. Otherwise the directory named config.ini from the
        // second case would stand in the way of the file that the third one writes.
        std::filesystem::remove_all(ProgramFolder());
        std::filesystem::create_directory(ProgramFolder());
        c.prepare();
        CliResult r = RunSimulated("[Mouse]\nVersion=307\n");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(ScreensOf(r.trace), (std::vector<std::string>{"01"}));
        EXPECT_NE(r.out.find("[01] Firmware incorrect"), std::string::npos) << r.out;
        // The whole of stderr is compared, so the bytes of the garbage config.ini must not turn up
        // in the message. ProgramFolderPath joins with the system's separator, as the updater
        // does.
        EXPECT_EQ(r.err, "zeltar-updater-cli: " + ProgramFolderPath(c.file) + ": " + c.cause + "\n");
        EXPECT_EQ(EventsOf(r.trace, "log").size(), c.logLines);
    }
}

TEST_F(CliRun, ConfigurationSoftwareRunningEndsOnScreen11) {
    MakeProgramFolder(308, 1);
    // The window must be there before the run starts. It is found in the fake system, and the run
    // ends before it searches for a mouse.
    system_.AddWindow("ZELTAR Software");
    CliResult r = RunSimulated("[Mouse]\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(ScreensOf(r.trace), (std::vector<std::string>{"11"}));
    EXPECT_TRUE(EventsOf(r.trace, "find").empty());
}

TEST_F(CliRun, UsageErrorsExitWith64AndAMessage) {
    MakeProgramFolder(308, 1);
    // Building this list already writes mouse.ini with its unknown key, and the case with
    // config.ini as the folder needs the file made above. Bad paths and a bad profile count as
    // usage errors here, just like unknown options.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--virtual-time"},
        {"--program-folder", Path("no-such-folder")},
        {"--program-folder", ProgramFolder() + "/config.ini"},
        {"--simulate", Path("no-such-profile.ini")},
        {"--simulate", Profile("[Mouse]\nColour=red\n")},
        {"--trace"},
        {"--trace", "--yes"},
    };
    for (const auto& args : cases) {
        CliResult r = Run(args);
        EXPECT_EQ(r.code, 64) << args[0];
        EXPECT_NE(r.err.find("zeltar-updater-cli: "), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Asked for JSON, the usage error is reported in it as well.
        std::vector<std::string> withJson = args;
        // Put last, --json also follows the bare --trace. It is not taken as the file name, since
        // a separate value may not begin with a dash, so that case remains a usage error and is
        // still reported as JSON.
        withJson.push_back("--json");
        CliResult json = Run(withJson);
        EXPECT_EQ(json.code, 64) << args[0];
        EXPECT_EQ(json.out.rfind("{\"status\":\"usage\",\"exit_code\":64,", 0), 0u) << json.out;
    }
}

// The warning of an unwritable ZELTAR_TRACE goes where the words go; the
// JSON result is the run's, as without the variable.
TEST_F(CliRun, AnUnwritableZeltarTraceWarnsAndTheRunGoesOn) {
    MakeProgramFolder(308, 1);
    const std::string unwritable = Path("none/trace.jsonl");
    environment["ZELTAR_TRACE"] = unwritable;
    const std::string warning = "zeltar-updater-cli: cannot write the trace file " + unwritable +
                                " that ZELTAR_TRACE names; the run goes on without a trace\n";
    // RunSimulated cannot be used, because it passes --trace, which wins over ZELTAR_TRACE and
    // would hide the warning.
    const std::vector<std::string> run = {"--program-folder", ProgramFolder(), "--simulate",
                                          Profile("[Mouse]\nVersion=308\n"), "--virtual-time"};
    CliResult words = Run(run);
    EXPECT_EQ(words.code, 0);
    EXPECT_EQ(words.err, warning);
    EXPECT_NE(words.out.find("[03]"), std::string::npos) << words.out;

    std::vector<std::string> withJson = run;
    withJson.push_back("--json");
    CliResult json = Run(withJson);
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(json.out.rfind("{\"status\":\"up-to-date\",\"exit_code\":0,", 0), 0u) << json.out;
    // Searched for and not compared as a whole: with --json the screens go to stderr too, so the
    // warning is not alone there.
    EXPECT_NE(json.err.find(warning), std::string::npos) << json.err;
    EXPECT_FALSE(std::filesystem::exists(Path("none"))) << "no trace, and no folder made for it";
}

TEST_F(CliRun, AProgramFolderThatIsAFileIsNamedAsSuch) {
    MakeProgramFolder(308, 1);
    const std::string file = ProgramFolder() + "/config.ini";
    // The path exists, so the message has to say that it is not a folder, and not that it is
    // missing.
    EXPECT_EQ(Run({"--program-folder", file}).err,
              "zeltar-updater-cli: the program folder " + file + " is not a folder\n");
}

TEST_F(CliRun, AProfileErrorNamesTheProfileOnce) {
    const std::string missing = Path("no-such-profile.ini");
    // Comparing the whole of stderr is what proves that the path is there only once; a search
    // would also accept a message with the path repeated.
    EXPECT_EQ(Run({"--simulate", missing}).err, "zeltar-updater-cli: " + missing + ": cannot read the mouse profile\n");
    const std::string bad = Profile("[Mouse]\nColour=red\n");
    EXPECT_EQ(Run({"--simulate", bad}).err,
              "zeltar-updater-cli: " + bad + ": line 2: unknown key Colour in section [Mouse]\n");
}

TEST_F(CliRun, HelpAndVersionExitWith0) {
    CliResult help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: zeltar-updater-cli"), std::string::npos);
    CliResult version = Run({"--version"});
    EXPECT_EQ(version.code, 0);
    // Only the name and the space after it are fixed, so a new version number does not break the
    // test.
    EXPECT_EQ(version.out.rfind("zeltar-updater-cli ", 0), 0u);
}

// The order of the steps is what counts: the lock is tried before the trace file is opened and
// before a backend is made, so a refused run leaves both to the updater that holds it.
TEST_F(CliRun, AnotherRunningUpdaterStopsTheRealOneButNotASimulation) {
    MakeProgramFolder(308, 1);
    instanceHeld = true;
    // The running updater's trace, which the refused run must leave alone.
    const std::string runningTrace = "{\"t\":0,\"event\":\"screen\",\"screen\":\"10\"}\n";
    // Written before the run, so that a trace file opened too early would show as a truncated or
    // longer file.
    WriteFile(TracePath(), runningTrace);
    CliResult real = Run({"--program-folder", ProgramFolder(), "--trace", TracePath()});
    EXPECT_EQ(real.code, 1);
    EXPECT_NE(real.err.find("another ZELTAR firmware updater"), std::string::npos);
    EXPECT_NE(real.err.find("is already running"), std::string::npos);
    EXPECT_EQ(backendsOpened, 0) << "the mouse is left to the running updater";
    // Run reads the trace file whoever wrote it, so the one event found here is the one put there
    // above.
    ASSERT_EQ(real.trace.size(), 1u);
    EXPECT_EQ(real.trace[0].Event(), "screen");
    EXPECT_EQ(ReadFile(TracePath()), runningTrace);

    // instanceHeld is still true, so the status 0 shows that a simulated run does not depend on
    // the lock.
    CliResult simulated = RunSimulated("[Mouse]\nVersion=308\n");
    EXPECT_EQ(simulated.code, 0) << simulated.err;
}

TEST_F(CliRun, AnUnwritableTraceFileIsReported) {
    MakeProgramFolder(308, 1);
    // The arguments are spelled out because RunSimulated already passes --trace, and a second one
    // would be refused as a repeat with status 64.
    CliResult r = Run({"--program-folder", ProgramFolder(), "--simulate", Profile("[Mouse]\n"), "--virtual-time",
                       "--trace", Path("no-such-folder/trace.jsonl")});
    // Status 1 and not 64: the arguments are well formed, and it is the writing that fails. Named
    // by --trace the file is required, while the same failure through ZELTAR_TRACE is only a
    // warning.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot write the trace file"), std::string::npos);
}

}  // namespace
}  // namespace zeltar::test
