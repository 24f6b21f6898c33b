// The flash sequence through the core: the worker, the simulated mouse in
// its bootloader, the virtual clock and the UI handover.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "app/screen_layouts.h"
#include "app/screens.h"
#include "device/bootloader_commands.h"
#include "device/commands.h"
#include "app/flash_sequence.h"
#include "app/flow_fixture.h"

namespace zeltar {
namespace {

using test::FlowTest;
using test::SentReport;

// Sets the three fields that tests vary and leaves the rest of SimProfile at its defaults. A test
// that needs a fault changes the returned profile before PlugIn, which builds the simulated mouse
// from it.
SimProfile Mouse(const std::string& modelCode, uint16_t version, uint16_t versionAfterUpdate) {
    SimProfile profile;
    profile.modelCode = modelCode;
    profile.version = version;
    profile.versionAfterUpdate = versionAfterUpdate;
    return profile;
}

// FailureLines looks for these texts, so a new failure message of the flash has to be added here.
// Otherwise a test that expects no failure line would pass although the new one was logged.
const char* const kFailureMessages[] = {kMsgBlRequestFailed, kMsgOpenBldrFailed, kMsgEchoFailed,
                                        kMsgInfoFailed,      kMsgInfoVidPidFailed, kMsgStartFailed,
                                        kMsgBlockFailed,     kMsgCompleteFailed};

// Adds the update run and the failure checks to FlowTest. The helpers read what the fixture
// recorded (reports sent, waits, log lines, screens), so they belong after FinishWorker, when the
// worker has ended.
class FlashTest : public FlowTest {
protected:
    // An offered update of a mouse one version behind a package of blocks.
    void UpdateWith(const SimProfile& profile, int blocks) {
        // The files and the mouse have to be in place before RunCheck: it creates the context,
        // which takes the recorded mouse if one is plugged in and the empty platform otherwise.
        WriteConfigAndPackage(308, blocks);
        PlugIn(profile);
        RunCheck();
        // A failed ASSERT leaves this helper but not the calling test, so the caller's own
        // expectations still run and may report follow-up failures.
        ASSERT_EQ(view.LastScreen(), 5);
        ConfirmUpdate(*context);
        // The worker's view calls are carried out on this thread, so without this loop the screens
        // and bar values would not reach the recording view.
        FinishWorker();
    }

    // Keeps the order of sending. A send that FailSends makes fail is included as well, because
    // RecordingHid records the report before it refuses it.
    std::vector<SentReport> SentWith(uint8_t command, uint8_t reportId) {
        std::vector<SentReport> found;
        for (const SentReport& r : hid->Sent()) {
            if (r.command == command && r.reportId == reportId) found.push_back(r);
        }
        return found;
    }

    // The failure lines of the flash sequence that reached the log.
    std::vector<std::string> FailureLines() {
        // Compares whole messages and keeps log order and repeats, so a failure written twice
        // gives two entries and fails a comparison with a one-element vector.
        std::vector<std::string> lines;
        for (const std::string& message : LogMessages()) {
            for (const char* failure : kFailureMessages) {
                if (message == failure) lines.push_back(message);
            }
        }
        return lines;
    }

    // Counts waits by their exact length. Waits made for different reasons but of equal length are
    // counted together.
    size_t WaitsOf(uint32_t ms) {
        const std::vector<uint32_t> waits = clock.Waits();
        return static_cast<size_t>(std::count(waits.begin(), waits.end(), ms));
    }

    // The failure line, its cause right after it, and the problem screen.
    void ExpectFailedWith(const char* message, const std::string& cause) {
        // Comparing the whole list proves two things at once: this failure was logged exactly
        // once, and no other failure of the flash was logged beside it.
        EXPECT_EQ(FailureLines(), std::vector<std::string>{message});
        const std::vector<std::string> messages = LogMessages();
        const auto failure = std::find(messages.begin(), messages.end(), message);
        ASSERT_NE(failure, messages.end());
        // The cause is read from the line after the failure, so the failure must not be the last
        // line. The ASSERT stops before the end iterator is dereferenced.
        ASSERT_NE(failure + 1, messages.end()) << "no cause after " << message;
        EXPECT_EQ(*(failure + 1), cause);
        // The context keeps the cause as data. Formatting it again must give the logged text, so
        // the log and the stored cause cannot drift apart unnoticed.
        EXPECT_EQ(CauseLine(context->LastFailureCause()), cause);
        // The whole line: time stamp, the optional elapsed piece, no tag, the message.
        const std::regex untagged(R"(\[[ \d]{2}-[ \d]{2} [ \d]{2}:[ \d]{2}:[ \d]{2}\.[ \d]{3}\],(\[-?\d+\],)?)" +
                                  std::string(message));
        // LogMessages cuts away everything up to the last "],", which would hide an extra piece in
        // front of the message. The raw lines are therefore matched in full, and exactly one has
        // to fit.
        int matching = 0;
        for (const std::string& line : LogLines()) matching += std::regex_match(line, untagged) ? 1 : 0;
        EXPECT_EQ(matching, 1) << message;
        EXPECT_EQ(view.LastScreen(), 6);
        EXPECT_EQ(context->updateMode, kUpdateModeNone);
        // After a failed flash the device link must have let go of the mouse, whereas a completed
        // update keeps one handle open.
        EXPECT_EQ(OpenHandles(), 0);
    }
};

// The integer division comes before the 2 is added. With 120 blocks, index 1 gives 100 / 120 = 0,
// so 2; index 2 gives 200 / 120 = 1, so 3; index 119 gives 11900 / 120 = 99, so 101. The last
// value is thus above 100, and zero blocks give an empty list.
std::vector<int> ExpectedProgress(int blocks) {
    std::vector<int> values;
    for (int i = 0; i < blocks; ++i) values.push_back(i * 100 / blocks + 2);
    return values;
}

TEST_F(FlashTest, R500UpdateWritesAndReadsBackEveryBlock) {
    UpdateWith(Mouse("R500", 307, 308), 120);
    EXPECT_EQ(view.Screens(), (std::vector<int>{5, 10, 7, 9}));
    EXPECT_EQ(FailureLines(), std::vector<std::string>{});

    // Writes on 0x51 and read-backs on 0x50: block numbers 20 to 139, each
    // write followed by the read-back of the same block.
    std::vector<SentReport> blockTraffic;
    // Both commands are gathered in one list, whatever their report id, to keep their relative
    // order. Two separate SentWith lists could not show that each read-back follows its own write.
    for (const SentReport& r : hid->Sent()) {
        if (r.command == kWriteBlockCommand.code || r.command == kReadBlockCommand.code) blockTraffic.push_back(r);
    }
    // 120 blocks with one write and one read-back each make 240 reports. This has to stop the test
    // on a mismatch, because the loop below indexes the list up to 239.
    ASSERT_EQ(blockTraffic.size(), 240u);
    for (int i = 0; i < 120; ++i) {
        const auto number = static_cast<uint8_t>(20 + i);
        EXPECT_EQ(blockTraffic[2 * i], (SentReport{0x51, kWriteBlockCommand.code, number})) << i;
        EXPECT_EQ(blockTraffic[2 * i + 1], (SentReport{0x50, kReadBlockCommand.code, number})) << i;
    }

    const std::vector<int> progress = view.BarValues();
    EXPECT_EQ(progress, ExpectedProgress(120));
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress[0], 2);
    EXPECT_EQ(progress[1], 2);
    EXPECT_EQ(progress[2], 3);
    EXPECT_EQ(progress.back(), 101);
    EXPECT_EQ(context->progressPercent, 101);

    EXPECT_EQ(WaitsOf(kAfterBlockWaitMs), 120u);
    EXPECT_EQ(WaitsOf(kBootloaderSettleMs), 1u);
    // The clock is virtual, so the time between the two screens can be compared exactly.
    EXPECT_EQ(TimeBetweenScreens(7, 9), kCompletedScreenMs);
    EXPECT_EQ(context->updateMode, kUpdateModeCompleted);
    // Screen 09 shows the new version; the context keeps the old one.
    EXPECT_EQ(view.Control(ControlId::DeviceLabel).text, "3.08");
    EXPECT_TRUE(view.Control(ControlId::DeviceLabel).skinFont);
    EXPECT_EQ(context->inputs.deviceVersionText, "3.07");
    // The one open handle belongs to the mouse that was found again after its restart.
    EXPECT_EQ(OpenHandles(), 1);
    EXPECT_EQ(mouse->CurrentVersion(), 308);
}

// X700 stands for the models other than R500: its blocks travel on 0x81 and 0x80. All 120 blocks
// are written, but the read-backs stop at index 87, which is block number 20 + 87 = 107, while the
// writes go on to 20 + 119 = 139.
TEST_F(FlashTest, OtherModelsConfirmOnlyTheFirst88Blocks) {
    UpdateWith(Mouse("X700", 307, 308), 120);
    EXPECT_EQ(view.Screens(), (std::vector<int>{5, 10, 7, 9}));
    const std::vector<SentReport> writes = SentWith(kWriteBlockCommand.code, 0x81);
    const std::vector<SentReport> reads = SentWith(kReadBlockCommand.code, 0x80);
    ASSERT_EQ(writes.size(), 120u);
    ASSERT_EQ(reads.size(), 88u);
    EXPECT_EQ(reads.front().argument, 20);
    EXPECT_EQ(reads.back().argument, 107);
    EXPECT_EQ(writes.back().argument, 139);
}

TEST_F(FlashTest, EmptyModelCodeIsHandledAsAnotherModel) {
    SimProfile profile = Mouse("X700", 307, 308);
    // With this status the model-code query gives no text, so the context holds an empty string
    // even though the profile names a model. The 100 blocks exceed 88, so the limit on read-backs
    // becomes visible.
    profile.modelCodeStatus = 2;
    UpdateWith(profile, 100);
    EXPECT_EQ(context->inputs.modelCodeText, "");
    EXPECT_EQ(SentWith(kReadBlockCommand.code, 0x80).size(), 88u);
    ASSERT_FALSE(view.BarValues().empty());
    EXPECT_EQ(view.BarValues().back(), 101);
}

TEST_F(FlashTest, MouseInItsBootloaderIsFlashedAtOnceWithoutRequestEchoOrInfo) {
    SimProfile profile = Mouse("R500", 307, 308);
    profile.startInBootloader = true;
    WriteConfigAndPackage(308, 8);
    PlugIn(profile);
    RunCheck();
    // Screen 05 is not shown and ConfirmUpdate is not called: the start-up check itself starts the
    // worker when it finds the mouse in its bootloader.
    EXPECT_EQ(view.Screens().front(), 10);
    EXPECT_TRUE(context->WorkerStarted());
    FinishWorker();
    EXPECT_EQ(view.Screens(), (std::vector<int>{10, 7, 9}));
    EXPECT_EQ(context->inputs.modelCodeText, "R500");
    // The request goes out on the normal report id, while echo and info would use the bootloader's
    // pair for R500. Each is checked on the id it would have used.
    EXPECT_FALSE(hid->SentCommand(kNormalReportId, kEnterBootloaderCommand.code));
    EXPECT_FALSE(hid->SentCommand(0x51, kEchoCommand.code));
    EXPECT_FALSE(hid->SentCommand(0x50, kBldrInfoCommand.code));
    EXPECT_TRUE(hid->SentCommand(0x50, kBldrStartCommand.code));
    EXPECT_EQ(SentWith(kWriteBlockCommand.code, 0x51).size(), 8u);
    EXPECT_EQ(FailureLines(), std::vector<std::string>{});
    EXPECT_EQ(view.Control(ControlId::DeviceLabel).text, "3.08");
}

// The bootloader's model-code query failing leaves the model code empty:
// the flash goes on with the other pair and confirms the first 88 blocks.
TEST_F(FlashTest, BootloaderWithoutAModelCodeIsFlashedOnTheOtherPair) {
    SimProfile profile = Mouse("X700", 307, 308);
    profile.startInBootloader = true;
    profile.modelCodeStatus = 2;
    WriteConfigAndPackage(308, 100);
    PlugIn(profile);
    RunCheck();
    FinishWorker();
    EXPECT_EQ(context->inputs.modelCodeText, "");
    EXPECT_EQ(view.Screens(), (std::vector<int>{10, 7, 9}));
    // Both counts matter: a flash that stopped writing at the read-back limit would send 88 writes
    // instead of 100.
    EXPECT_EQ(SentWith(kWriteBlockCommand.code, 0x81).size(), 100u);
    EXPECT_EQ(SentWith(kReadBlockCommand.code, 0x80).size(), 88u);
}

// Each failure of the flash writes its own line and ends on screen 06.
struct Failure {
    const char* what;
    const char* message;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Null leaves
    // the profile as Mouse built it.
    void (*arrange)(SimProfile&);
    uint8_t failReportId;  // 0: no send fails
    // Ignored when failReportId is 0, since FailSends is then not called and the fault comes from
    // the profile.
    uint8_t failCommand;
    const char* cause;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.what; }

class FlashFailures : public FlashTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FlashFailures, WriteTheirLineAndShowTheProblemScreen) {
    const Failure& f = GetParam();
    SimProfile profile = Mouse("R500", 307, 308);
    if (f.arrange != nullptr) f.arrange(profile);
    WriteConfigAndPackage(308, 12);
    PlugIn(profile);
    RunCheck();
    ASSERT_EQ(view.LastScreen(), 5);
    // Set after the start-up check, so the check runs undisturbed and the failure begins with the
    // flash. RecordingHid reports access denied for the refused send, which the transport does not
    // try again, hence "after 1 try" in those causes.
    if (f.failReportId != 0) hid->FailSends(f.failReportId, f.failCommand);
    ConfirmUpdate(*context);
    FinishWorker();
    ExpectFailedWith(f.message, f.cause);
    const std::vector<int> screens = view.Screens();
    // The problem screen must appear once and not be drawn again, and screen 07 must not have been
    // shown on the way to it.
    EXPECT_EQ(std::count(screens.begin(), screens.end(), 6), 1);
    EXPECT_EQ(std::count(screens.begin(), screens.end(), 7), 0);
    // OK on the problem screen ends the program.
    ConfirmUpdate(*context);
    EXPECT_EQ(view.EndDialogCount(), 1);
}

// A case breaks the flash in one of two ways: a report id and command whose sends fail, or a
// lambda that alters the simulated mouse. The last argument turns each case's name into the test's
// name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Flow, FlashFailures,
    ::testing::Values(
        Failure{"Request", kMsgBlRequestFailed, nullptr, kNormalReportId, kEnterBootloaderCommand.code,
                "cause: bootloader request: request not sent (access denied, error 5) after 1 try"},
        Failure{"BootloaderNeverAppears", kMsgOpenBldrFailed, [](SimProfile& p) { p.bootloaderDelayMs = -1; }, 0, 0,
                "cause: bootloader search: not found after 301 tries"},
        Failure{"EchoMismatch", kMsgEchoFailed, [](SimProfile& p) { p.echoCorrupt = true; }, 0, 0,
                "cause: echo: the echo differs from the block"},
        Failure{"EchoSend", kMsgEchoFailed, nullptr, 0x51, kEchoCommand.code,
                "cause: echo: request not sent (access denied, error 5) after 1 try"},
        Failure{"InfoSend", kMsgInfoFailed, nullptr, 0x50, kBldrInfoCommand.code,
                "cause: bootloader info: request not sent (access denied, error 5) after 1 try"},
        Failure{"InfoWrongProductId", kMsgInfoVidPidFailed, [](SimProfile& p) { p.infoPid = 0x1316; }, 0, 0,
                "cause: bootloader info: reports vendor 0x22d4 product 0x1316"},
        Failure{"InfoWrongVendorId", kMsgInfoVidPidFailed, [](SimProfile& p) { p.infoVid = 0x1234; }, 0, 0,
                "cause: bootloader info: reports vendor 0x1234 product 0x1315"},
        Failure{"Start", kMsgStartFailed, nullptr, 0x50, kBldrStartCommand.code,
                "cause: start: request not sent (access denied, error 5) after 1 try"},
        Failure{"BlockWrite", kMsgBlockFailed, nullptr, 0x51, kWriteBlockCommand.code,
                "cause: block 0 write: request not sent (access denied, error 5) after 1 try"},
        Failure{"Complete", kMsgCompleteFailed, nullptr, 0x50, kBldrCompleteCommand.code,
                "cause: complete: request not sent (access denied, error 5) after 1 try"},
        // The sum's mismatch comes from the mouse: the block is refused on every rewrite.
        Failure{"RewritesRefused", kMsgBlockFailed,
                [](SimProfile& p) {
                    // The profile takes the block number sent to the mouse, while the cause names
                    // the index: 27 - 20 = 7. The package has 12 blocks, so index 7 is reached.
                    p.readbackMismatch = {27};
                    p.rewriteStatus = 9;
                },
                0, 0, "cause: block 7 confirm: the read-back differs and no rewrite was done (refused, status 9) after 10 tries"},
        Failure{"ReadsTimeOut", kMsgBlockFailed,
                [](SimProfile& p) {
                    // Counts block writes from one, so the third write is index 2, the block named
                    // in the cause.
                    p.faultsFromBlockWrite = 3;
                    p.readError = 121;
                    // Far more errors than the transport makes tries, so the fault cannot clear up
                    // before the flash gives up.
                    p.readErrorCount = 1000;
                },
                0, 0, "cause: block 2 write: no answer (time-out, error 121) after 1 try"},
        Failure{"ReadsNotReady", kMsgBlockFailed,
                [](SimProfile& p) {
                    p.faultsFromBlockWrite = 3;
                    // Error 21 counts as busy and is tried five times, unlike the time-out of the
                    // case before, which ends the read after one try.
                    p.readError = 21;
                    p.readErrorCount = 1000;
                },
                0, 0, "cause: block 2 write: no answer (busy, error 21) after 5 tries"}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.what); });

// The firmware's answer to the enter-bootloader request counts whatever its status.
TEST_F(FlashTest, EnterBootloaderAnswerCountsWhateverItsStatus) {
    WriteConfigAndPackage(308, 4);
    PlugIn(Mouse("R500", 307, 308));
    RunCheck();
    ASSERT_EQ(view.LastScreen(), 5);
    // Replaces the status byte in the answer after the simulated mouse has handled the request, so
    // the mouse still changes to its bootloader. Set after RunCheck, like the injected failures.
    hid->AnswerWith(kNormalReportId, kEnterBootloaderCommand.code, 5);
    ConfirmUpdate(*context);
    FinishWorker();
    EXPECT_EQ(view.Screens(), (std::vector<int>{5, 10, 7, 9}));
    EXPECT_EQ(FailureLines(), std::vector<std::string>{});
}

TEST_F(FlashTest, BootloaderNeverAppearingCosts301SearchesASecondApart) {
    SimProfile profile = Mouse("R500", 307, 308);
    // A negative delay means that the bootloader does not appear at all.
    profile.bootloaderDelayMs = -1;
    UpdateWith(profile, 4);
    ExpectFailedWith(kMsgOpenBldrFailed, "cause: bootloader search: not found after 301 tries");
    // Three searches at start-up (normal mode only), then 301 for the bootloader.
    EXPECT_EQ(FindCount(kBootloaderProductId), 301);
    // As many waits as searches: the last failed search is followed by a wait too. The settling
    // wait belongs to a bootloader that was found, so it must be missing here.
    EXPECT_EQ(WaitsOf(kPatientBootloaderSearch.waitMs), 301u);
    EXPECT_EQ(WaitsOf(kBootloaderSettleMs), 0u);
}

TEST_F(FlashTest, ReadBackMismatchWithFailingRewritesStopsAtThatBlock) {
    SimProfile profile = Mouse("R500", 307, 308);
    profile.readbackMismatch = {25};  // block index 5
    profile.rewriteStatus = 2;
    UpdateWith(profile, 12);
    ExpectFailedWith(kMsgBlockFailed,
                     "cause: block 5 confirm: the read-back differs and no rewrite was done (refused, status 2) "
                     "after 10 tries");
    std::vector<uint8_t> written;
    // Rewrites use the same command and report id as first writes, so both are in this list and
    // differ only in how often a number occurs.
    for (const SentReport& r : SentWith(kWriteBlockCommand.code, 0x51)) written.push_back(r.argument);
    // Blocks 20 to 25, then the ten rewrites of 25; nothing later.
    ASSERT_EQ(written.size(), 6u + 10u);
    // Block 25 is the highest number sent, which shows that the flash did not move on to index 6
    // after the rewrites were refused.
    EXPECT_EQ(*std::max_element(written.begin(), written.end()), 25);
    EXPECT_FALSE(hid->SentCommand(0x50, kBldrCompleteCommand.code));
    // The failed block's progress was shown before the failure.
    ASSERT_FALSE(view.BarValues().empty());
    // 5 * 100 / 12 is 41 in integers, so the bar stands at 43.
    EXPECT_EQ(view.BarValues().back(), 5 * 100 / 12 + 2);
}

TEST_F(FlashTest, MouseNotComingBackEndsOnScreen06AfterElevenSearches) {
    SimProfile profile = Mouse("R500", 307, 308);
    profile.rebootDelayMs = -1;
    UpdateWith(profile, 4);
    // The flash itself succeeded, so screens 07 and 09 come first. Screen 06 follows because the
    // mouse stays away, and no failure line of the flash is logged for it.
    EXPECT_EQ(view.Screens(), (std::vector<int>{5, 10, 7, 9, 6}));
    EXPECT_EQ(context->updateMode, kUpdateModeNone);
    EXPECT_EQ(OpenHandles(), 0);
    // One search at start-up, eleven after the update; ten waits between 09 and 06.
    EXPECT_EQ(FindCount(kNormalProductId), 1 + 11);
    // Eleven searches but ten waits: the first search is followed directly by the first retry, and
    // each of the ten failed retries then waits.
    EXPECT_EQ(TimeBetweenScreens(9, 6), 10u * kReturnSearch.waitMs);
    EXPECT_EQ(FailureLines(), std::vector<std::string>{});
}

// Screen 09 searches once, then up to ten more times with a second's wait
// after each failed retry; the version query follows at once.
struct ReturnCase {
    const char* name;
    int32_t rebootDelayMs;  // counted from the complete command's answer
    // Searches made after the update, including the one that finds the mouse. The test adds one
    // for the search at start-up.
    int searches;
    // Every wait after the pause on screen 07, in order, so an extra or missing wait anywhere
    // later fails the case.
    std::vector<uint32_t> waitsAfterScreen07;
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class MouseReturn : public FlashTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(MouseReturn, IsLookedForUntilItIsBackThenAskedForItsVersion) {
    const ReturnCase& c = GetParam();
    SimProfile profile = Mouse("R500", 307, 308);
    profile.rebootDelayMs = c.rebootDelayMs;
    UpdateWith(profile, 4);
    EXPECT_EQ(view.Screens(), (std::vector<int>{5, 10, 7, 9}));
    EXPECT_EQ(FindCount(kNormalProductId), 1 + c.searches);
    const std::vector<uint32_t> waits = clock.Waits();
    const auto pause = std::find(waits.begin(), waits.end(), kCompletedScreenMs);
    ASSERT_NE(pause, waits.end());
    // The pause of screen 07 is the marker: what follows it is the search for the mouse and the
    // version query. The ASSERT before it is needed because pause + 1 is not valid at the end
    // iterator.
    EXPECT_EQ(std::vector<uint32_t>(pause + 1, waits.end()), c.waitsAfterScreen07);
    EXPECT_EQ(view.Control(ControlId::DeviceLabel).text, "3.08");
}

// In the second case the retries run at 0 s, 1 s and 2 s after screen 09, and the mouse is back at
// 1.5 s. Two retries fail and wait, the third succeeds, which makes four searches with the first
// one. In the first case the mouse is already back when screen 09 begins, so the version query's
// wait is the only one.
INSTANTIATE_TEST_SUITE_P(
    Flow, MouseReturn,
    ::testing::Values(
        ReturnCase{"BackAtTheFirstSearch", 3000, 1, {kFirmwareVersionCommand.waitMs}},
        // Back 1.5 s after screen 09: the searches at 0 s, 0 s and 1 s miss it.
        ReturnCase{"BackAtTheFourthSearch", 7500, 4,
                   {kReturnSearch.waitMs, kReturnSearch.waitMs, kFirmwareVersionCommand.waitMs}}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

TEST_F(FlashTest, UnreadableVersionAfterTheUpdateShowsDashes) {
    SimProfile profile = Mouse("R500", 307, 308);
    // The version query fails only after the update, so the check at start-up still reads 3.07 and
    // offers the update. An unreadable version does not undo the completed state.
    profile.versionStatusAfterUpdate = 2;
    UpdateWith(profile, 4);
    EXPECT_EQ(view.LastScreen(), 9);
    EXPECT_EQ(view.Control(ControlId::DeviceLabel).text, "-.--");
    EXPECT_EQ(context->updateMode, kUpdateModeCompleted);
}

// Screen 09 reads as a finished update whatever its label shows: the window
// says in words when the mouse does not report the package's version, on
// screen 09's strip, at once.
struct ReturnedVersionCase {
    const char* name;
    uint16_t versionAfterUpdate;
    uint8_t versionStatusAfterUpdate;
    // An empty text means that the mouse confirmed the package's version and no notice is
    // expected.
    const char* notice;
};

class ReturnedVersion : public FlashTest, public ::testing::WithParamInterface<ReturnedVersionCase> {};

TEST_P(ReturnedVersion, AnUpdateTheMouseDoesNotConfirmIsSaidInWords) {
    const ReturnedVersionCase& c = GetParam();
    SimProfile profile = Mouse("R500", 307, c.versionAfterUpdate);
    profile.versionStatusAfterUpdate = c.versionStatusAfterUpdate;
    UpdateWith(profile, 4);
    EXPECT_EQ(view.LastScreen(), 9);
    EXPECT_EQ(view.CurrentNotice().text, c.notice);
    // The expected flag is derived from the notice text, so the table cannot state a notice and a
    // confirmed update at the same time.
    const bool unconfirmed = *c.notice != '\0';
    EXPECT_EQ(context->UpdateUnconfirmed(), unconfirmed);
    if (unconfirmed) {
        EXPECT_EQ(view.CurrentNotice().area, NoticeAreaOf(ScreenId::Screen09));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flow, ReturnedVersion,
    ::testing::Values(
        ReturnedVersionCase{"OldVersion", 307, 1, "After the update the mouse reports firmware 3.07, expected 3.08"},
        ReturnedVersionCase{"NoVersion", 308, 2, "After the update the mouse reports no firmware version, expected 3.08"},
        ReturnedVersionCase{"PackagesVersion", 308, 1, ""}),
    [](const ::testing::TestParamInfo<ReturnedVersionCase>& info) { return std::string(info.param.name); });

TEST_F(FlashTest, BlockCountZeroSendsStartAndCompleteOnly) {
    SimProfile profile = Mouse("R500", 307, 308);
    profile.startInBootloader = true;
    PlugIn(profile);
    // FlashFirmware is called directly on this thread, without the start-up check or a worker.
    // What the check would have filled in, the open device, the model code and the block count,
    // has to be set by hand.
    context = NewContext(view);
    ASSERT_EQ(context->link.FindHidDevice(kBootloaderProductId), 1);
    // Selects the 0x51 and 0x50 pair on which the commands below are looked for.
    context->inputs.modelCodeText = "R500";
    context->inputs.firmware.blockCount = 0;
    EXPECT_EQ(FlashFirmware(*context), 1);
    EXPECT_TRUE(hid->SentCommand(0x50, kBldrStartCommand.code));
    EXPECT_TRUE(hid->SentCommand(0x50, kBldrCompleteCommand.code));
    EXPECT_TRUE(SentWith(kWriteBlockCommand.code, 0x51).empty());
    // The percentage is 2 although no block was written and the bar received no value, so it does
    // not come from the block loop.
    EXPECT_EQ(context->progressPercent, 2);
    EXPECT_TRUE(view.BarValues().empty());
    EXPECT_EQ(WaitsOf(kBeforeCompleteWaitMs), 1u);
    EXPECT_EQ(view.Screens(), (std::vector<int>{7, 9}));
}

// A block count that the image buffer or the start command's byte cannot
// carry is refused before anything reaches the mouse.
TEST_F(FlashTest, ImpossibleBlockCountsAreRefusedBeforeTheStartCommand) {
    SimProfile profile = Mouse("R500", 307, 308);
    profile.startInBootloader = true;
    PlugIn(profile);
    // One count just above the upper limit and one below zero, so both ends of the range are
    // tried.
    for (int32_t blockCount : {kMaxBlocks + 1, -1}) {
        SCOPED_TRACE(blockCount);
        // Each round gets a fresh context, but the log lines belong to the fixture and the sent
        // reports to the plugged-in mouse. Both add up over the rounds, which is why the checks
        // after the loop expect two failure lines in total.
        MakeContext();
        ASSERT_EQ(context->link.FindHidDevice(kBootloaderProductId), 1);
        context->inputs.modelCodeText = "R500";
        context->inputs.firmware.blockCount = blockCount;
        EXPECT_EQ(FlashFirmware(*context), 0);
        EXPECT_EQ(view.LastScreen(), 6);
        EXPECT_EQ(OpenHandles(), 0);
        ASSERT_FALSE(FailureLines().empty());
        EXPECT_EQ(FailureLines().back(), kMsgStartFailed);
    }
    EXPECT_EQ(FailureLines().size(), 2u);
    // No start-up check ran here, so not even a query may have been sent: an empty record covers
    // both rounds.
    EXPECT_TRUE(hid->Sent().empty());
}

// Plain functions without a mouse or a context, so the edge values can be tested directly,
// including indexes that the scenarios above do not reach.
TEST(FlashRules, BlockNumbersProgressAndConfirmation) {
    EXPECT_EQ(BlockNumberOf(0), 20);
    EXPECT_EQ(BlockNumberOf(119), 139);
    // Block numbers are one byte and start at 20: 20 + 236 = 256 wraps to 0, and 20 + 255 = 275
    // wraps to 19.
    EXPECT_EQ(BlockNumberOf(236), 0);
    EXPECT_EQ(BlockNumberOf(255), 19);
    EXPECT_EQ(ProgressAfterBlock(0, 120), 2);
    EXPECT_EQ(ProgressAfterBlock(1, 120), 2);
    EXPECT_EQ(ProgressAfterBlock(119, 120), 101);
    EXPECT_EQ(ProgressAfterBlock(0, 1), 2);
    EXPECT_TRUE(ConfirmsBlock("R500", 119));
    EXPECT_TRUE(ConfirmsBlock("X700", 87));
    // Index 87 is the 88th block and the last one read back for other models. The model code is
    // compared with its case, so "r500" falls under the same limit, as does an empty code.
    EXPECT_FALSE(ConfirmsBlock("X700", 88));
    EXPECT_FALSE(ConfirmsBlock("r500", 88));
    EXPECT_FALSE(ConfirmsBlock("", 100));
}

}  // namespace
}  // namespace zeltar
