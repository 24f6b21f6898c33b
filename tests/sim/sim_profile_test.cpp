// Reading the simulated mouse's profile.
#include <gtest/gtest.h>

#include <fstream>

#include "base/system_services.h"
#include "sim/simulated_mouse.h"
#include "support/scratch_folder.h"

namespace zeltar::test {
namespace {

// Profile text goes through ParseSimProfile, which returns true and fills a SimProfile, or returns
// false and leaves a message in the error string. The tests start with accepted texts and a round
// trip through SimMouseProfileText, go on to refused texts and the form of their messages, and end
// with files read by LoadSimProfile. Several profiles are given odd values before the call, to
// show whether the parser replaced them or left them alone. Here the version starts at 1 and must
// come back as 304, so parsing begins from the defaults and not from what the caller passed in.
TEST(SimProfile, EmptyTextGivesTheDefaults) {
    SimProfile profile;
    profile.version = 1;
    std::string error;
    ASSERT_TRUE(ParseSimProfile("", profile, error)) << error;
    const SimProfile defaults;
    EXPECT_TRUE(profile.present);
    EXPECT_FALSE(profile.startInBootloader);
    EXPECT_EQ(profile.modelCode, "R500");
    EXPECT_EQ(profile.version, 304);
    EXPECT_EQ(profile.versionAfterUpdate, 304);
    EXPECT_EQ(profile.bootloaderDelayMs, 3000);
    EXPECT_EQ(profile.rebootDelayMs, 3000);
    EXPECT_EQ(profile.infoVid, 0x22D4);
    EXPECT_EQ(profile.infoPid, 0x1315);
    EXPECT_EQ(profile.busyReads, 0);
    EXPECT_TRUE(profile.readbackMismatch.empty());
    EXPECT_EQ(profile.sendErrorCount, 0);
    EXPECT_EQ(profile.readErrorCount, 0);
}

TEST(SimProfile, EveryKeyWithDecimalAndHex) {
    // The text also varies its form: a comment line, blanks around the equals signs, a section
    // name in lower case, a quoted value and a list with uneven blanks. A count is given for
    // SendError but left out for ReadError, ShortReplyLength and WrongStatus, to show what a
    // missing count becomes.
    const char* text =
        "; a mouse that needs attention\n"
        "[Mouse]\n"
        "Present = 1\n"
        "Mode = Bootloader\n"
        "ModelCode = X7\n"
        "Version = 0x12C\n"
        "VersionAfterUpdate = 310\n"
        "BootloaderDelayMs = -1\n"
        "RebootDelayMs = 0\n"
        "CommandCollection = Second-On-Node\n"
        "ReplugDelayMs = 1500\n"
        "PlugInDelayMs = 20000\n"
        "StateFile = \"left mouse.ini\"\n"
        "[faults]\n"
        "ModelCodeStatus = 5\n"
        "VersionStatus = 0x09\n"
        "VersionStatusAfterUpdate = 2\n"
        "InfoVid = 0x1234\n"
        "InfoPid = 4886\n"
        "EchoCorrupt = 1\n"
        "BusyReads = 11\n"
        "CompleteBusyReads = 4\n"
        "ReadbackMismatch = 20, 0x16 ,139\n"
        "RewriteStatus = 6\n"
        "SendError = 23\n"
        "SendErrorCount = 3\n"
        "ReadError = 0x15\n"
        "FaultsFromBlockWrite = 3\n"
        "ShortReplyLength = 2\n"
        "UnansweredReads = 4\n"
        "UnplugAtBlockWrite = 40\n"
        "FaultsFromExchange = 7\n"
        "UnansweredSends = 2\n"
        "WrongStatus = 0x05\n"
        "BusyFromExchange = 9\n"
        "UnplugAtExchange = 11\n"
        "PowerLossAtExchange = 12\n";
    SimProfile profile;
    std::string error;
    ASSERT_TRUE(ParseSimProfile(text, profile, error)) << error;
    EXPECT_TRUE(profile.startInBootloader);
    EXPECT_EQ(profile.modelCode, "X7");
    // 0x12C is 256 + 32 + 12 = 300.
    EXPECT_EQ(profile.version, 300);
    EXPECT_EQ(profile.versionAfterUpdate, 310);
    // -1 is accepted for a delay and kept as it is; the refused profiles below show that -2 is
    // not.
    EXPECT_EQ(profile.bootloaderDelayMs, -1);
    EXPECT_EQ(profile.rebootDelayMs, 0);
    EXPECT_EQ(profile.modelCodeStatus, 5);
    EXPECT_EQ(profile.versionStatus, 9);
    EXPECT_EQ(profile.versionStatusAfterUpdate, 2);
    EXPECT_EQ(profile.infoVid, 0x1234);
    // The text gives 4886 in decimal, which is 0x1316; the default is 0x1315, so the value must
    // come from the text.
    EXPECT_EQ(profile.infoPid, 0x1316);
    EXPECT_TRUE(profile.echoCorrupt);
    EXPECT_EQ(profile.busyReads, 11);
    EXPECT_EQ(profile.completeBusyReads, 4);
    // Decimal and hex may be mixed within one list: 0x16 is 22, and the blanks around it are
    // dropped.
    EXPECT_EQ(profile.readbackMismatch, (std::vector<int>{20, 22, 139}));
    EXPECT_EQ(profile.rewriteStatus, 6);
    EXPECT_EQ(profile.sendError, 23u);
    EXPECT_EQ(profile.sendErrorCount, 3);
    EXPECT_EQ(profile.readError, 21u);
    EXPECT_EQ(profile.readErrorCount, 1) << "an error code alone fails the next call";
    EXPECT_TRUE(profile.commandCollectionSecond);
    EXPECT_EQ(profile.replugDelayMs, 1500);
    EXPECT_EQ(profile.plugInDelayMs, 20000);
    EXPECT_EQ(profile.faultsFromBlockWrite, 3);
    EXPECT_EQ(profile.shortReplyLength, 2u);
    EXPECT_EQ(profile.shortReplyCount, 1) << "a short reply's length alone cuts the next reply";
    EXPECT_EQ(profile.unansweredReads, 4);
    EXPECT_EQ(profile.unplugAtBlockWrite, 40);
    // The quotes are not part of the value, and the blank between them is kept.
    EXPECT_EQ(profile.stateFile, "left mouse.ini");
    EXPECT_EQ(profile.faultsFromExchange, 7);
    EXPECT_EQ(profile.unansweredSends, 2);
    EXPECT_EQ(profile.wrongStatus, 5);
    EXPECT_EQ(profile.wrongStatusCount, 1) << "a wrong status alone strikes the next answer";
    EXPECT_EQ(profile.busyFromExchange, 9);
    EXPECT_EQ(profile.unplugAtExchange, 11);
    EXPECT_EQ(profile.powerLossAtExchange, 12);
}

// Only fields that describe the mouse are set and compared; the fault settings play no part in
// this round trip.
TEST(SimProfile, MouseSectionTextReadsBackAsTheSameMouse) {
    SimProfile mouse;
    mouse.startInBootloader = true;
    // The trailing blank belongs to the code and has to survive both the writing and the reading.
    mouse.modelCode = "R5 ";
    mouse.version = 307;
    // This differs from the version on purpose: a missing VersionAfterUpdate takes the value of
    // Version, so equal numbers would hide a key that was never written.
    mouse.versionAfterUpdate = 308;
    mouse.bootloaderDelayMs = -1;
    mouse.commandCollectionSecond = true;
    mouse.replugDelayMs = 0;
    mouse.stateFile = "a folder/left.ini";
    SimProfile read;
    std::string error;
    ASSERT_TRUE(ParseSimProfile(SimMouseProfileText(mouse), read, error)) << error;
    EXPECT_TRUE(read.startInBootloader);
    EXPECT_EQ(read.modelCode, "R5 ");
    EXPECT_EQ(read.version, 307);
    EXPECT_EQ(read.versionAfterUpdate, 308);
    EXPECT_EQ(read.bootloaderDelayMs, -1);
    // This delay was left at its default, so the comparison uses the source object and not a
    // number of its own.
    EXPECT_EQ(read.rebootDelayMs, mouse.rebootDelayMs);
    EXPECT_TRUE(read.commandCollectionSecond);
    EXPECT_EQ(read.replugDelayMs, 0);
    EXPECT_EQ(read.stateFile, "a folder/left.ini");
}

// Without its own key the version after an update is the version given, 250, and not the default
// 304.
TEST(SimProfile, VersionAfterUpdateFollowsVersion) {
    SimProfile profile;
    std::string error;
    ASSERT_TRUE(ParseSimProfile("[Mouse]\nVersion=250\n", profile, error)) << error;
    EXPECT_EQ(profile.versionAfterUpdate, 250);
}

// A value ends at its first NUL; what follows it is never read as a number.
TEST(SimProfile, AValueEndsAtItsFirstNul) {
    using namespace std::string_literals;
    SimProfile profile;
    std::string error;
    // The s suffix keeps the embedded NULs, where a plain C string would end at the first one.
    // Version gives 250 because the x behind the NUL is dropped, not refused, and reading goes on
    // with the next line, where ModelCode gives X7.
    ASSERT_TRUE(ParseSimProfile("[Mouse]\nVersion=250\0x\nModelCode=X7\0R500\n"s, profile, error)) << error;
    EXPECT_EQ(profile.version, 250);
    EXPECT_EQ(profile.modelCode, "X7");
}

struct BadProfileCase {
    // The name becomes part of the test's name, where GoogleTest accepts no blanks or punctuation.
    const char* name;
    const char* text;
    const char* mentioned;  // the message names the culprit
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadProfileCase. Without it, a failure would show the struct as raw bytes.
void PrintTo(const BadProfileCase& c, std::ostream* os) { *os << c.name; }

class BadProfileTest : public ::testing::TestWithParam<BadProfileCase> {};

TEST_P(BadProfileTest, IsRefusedWithAMessageNamingIt) {
    const auto& c = GetParam();
    SimProfile profile;
    // In the UnknownSection case Version=300 is read before the bad section is met, so the 777
    // survives only if the parser fills the caller's profile after the whole text has been
    // accepted.
    profile.version = 777;
    std::string error;
    EXPECT_FALSE(ParseSimProfile(c.text, profile, error));
    EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    EXPECT_EQ(profile.version, 777) << "a refused profile leaves the caller's untouched";
}

// Several values lie just past a limit: 65536 is one more than 16 bits hold, 256 one more than a
// byte holds, and -2 is one below the accepted -1. A count is refused when the code or length it
// belongs to is missing. The last two cases show that keys and sections are compared without
// regard to case, that a section may appear twice but a key in it may not, and that lines are
// counted from 1.
INSTANTIATE_TEST_SUITE_P(
    Profiles, BadProfileTest,
    ::testing::Values(BadProfileCase{"UnknownSection", "[Mouse]\nVersion=300\n[Mice]\n", "[Mice]"},
                      BadProfileCase{"UnknownKey", "[Faults]\nBusyRead=3\n", "BusyRead"},
                      BadProfileCase{"KeyInTheWrongSection", "[Mouse]\nBusyReads=3\n", "BusyReads"},
                      BadProfileCase{"KeyOutsideSections", "Version=3\n[Mouse]\n", "Version"},
                      BadProfileCase{"NotANumber", "[Mouse]\nVersion=3.08\n", "Version"},
                      BadProfileCase{"VersionTooLarge", "[Mouse]\nVersion=65536\n", "Version"},
                      BadProfileCase{"HexWithoutDigits", "[Faults]\nInfoVid=0x\n", "InfoVid"},
                      BadProfileCase{"NegativeCount", "[Faults]\nBusyReads=-1\n", "BusyReads"},
                      BadProfileCase{"DelayBelowNever", "[Mouse]\nRebootDelayMs=-2\n", "RebootDelayMs"},
                      BadProfileCase{"HugeNumber", "[Mouse]\nBootloaderDelayMs=99999999999999999999999\n",
                                     "BootloaderDelayMs"},
                      BadProfileCase{"ModelCodeTooLong", "[Mouse]\nModelCode=R5000\n", "ModelCode"},
                      BadProfileCase{"UnknownMode", "[Mouse]\nMode=sleeping\n", "Mode"},
                      BadProfileCase{"PresentNotAFlag", "[Mouse]\nPresent=2\n", "Present"},
                      BadProfileCase{"BlockListGarbage", "[Faults]\nReadbackMismatch=20,,x\n", "ReadbackMismatch"},
                      BadProfileCase{"BlockNumberTooLarge", "[Faults]\nReadbackMismatch=256\n", "ReadbackMismatch"},
                      BadProfileCase{"CountWithoutCode", "[Faults]\nReadErrorCount=2\n", "ReadErrorCount"},
                      BadProfileCase{"UnknownCommandCollection", "[Mouse]\nCommandCollection=third\n",
                                     "CommandCollection"},
                      BadProfileCase{"ShortReplyBeyondUhid", "[Faults]\nShortReplyLength=4097\n", "ShortReplyLength"},
                      BadProfileCase{"ShortReplyCountWithoutLength", "[Faults]\nShortReplyCount=2\n",
                                     "ShortReplyCount"},
                      BadProfileCase{"KeyGivenTwice", "[Mouse]\nVersion=300\nversion=301\n",
                                     "line 3: key Version is given a second time (first on line 2)"},
                      BadProfileCase{"KeyGivenTwiceInARepeatedSection",
                                     "[Faults]\nBusyReads=1\n[Mouse]\n[faults]\nBusyReads=2\n",
                                     "line 5: key BusyReads is given a second time"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever bytes a profile holds, its error message is printable ASCII of
// a bounded length: it goes to a terminal.
TEST(SimProfile, ErrorsShowTheProfilesBytesEscaped) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    // The first value would set a terminal's title if printed raw. The second holds the UTF-8 form
    // of the control character U+009B, and both of its bytes are escaped. The last value has 100
    // letters, of which the message shows 40, then three dots and the closing quote.
    const Case cases[] = {
        {"escape sequence in a value", "[Mouse]\nMode=\x1b]0;owned\x07\n", "\"\\x1B]0;owned\\x07\""},
        {"C1 control in a key", "[Mouse]\nVer\xC2\x9Bsion=3\n", "unknown key Ver\\xC2\\x9Bsion"},
        {"control byte in a section", "[M\x01]\n", "[M\\x01]"},
        {"long value", "[Mouse]\nModelCode=" + std::string(100, 'A') + "\n", std::string(40, 'A') + "...\""},
    };
    for (const auto& c : cases) {
        SimProfile profile;
        std::string error;
        EXPECT_FALSE(ParseSimProfile(c.text, profile, error)) << c.name;
        EXPECT_NE(error.find(c.shown), std::string::npos) << c.name << ": " << error;
        for (char ch : error) {
            // This works whether char is signed or not: a byte such as 0xC2 is either negative and
            // fails the first test, or 194 and fails the second. The cast makes the failure
            // message show it as 194.
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c.name << ": byte " << int(static_cast<unsigned char>(ch));
        }
        // The limit covers the whole message, so the fixed words count as well as the quoted part.
        EXPECT_LT(error.size(), 120u) << c.name;
    }
}

// Profile files are read through the platform's file services.
class SimProfileFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test shares its services with
    // another.
    const std::unique_ptr<SystemServices> system_ = CreatePlatformSystemServices();
};

// The callers name the file; the message says what is wrong with it.
TEST_F(SimProfileFileTest, LoadLeavesThePathToTheCaller) {
    SimProfile profile;
    std::string error;
    EXPECT_FALSE(LoadSimProfile(*system_, "no-such-profile.ini", profile, error));
    // The whole message is compared, so a path added to it would fail here.
    EXPECT_EQ(error, "cannot read the mouse profile");

    ScratchFolder folder;
    const std::string path = folder.Join("bad.ini");
    {
        // The inner block closes the stream, which writes its buffer out before the profile is
        // loaded. Binary mode keeps the line ends as written here on Windows too.
        std::ofstream file(path, std::ios::binary);
        file << "[Mouse]\nColour=red\n";
    }
    EXPECT_FALSE(LoadSimProfile(*system_, path, profile, error));
    // The error string still held the first message, so an exact match also shows that it is
    // replaced and not added to.
    EXPECT_EQ(error, "line 2: unknown key Colour in section [Mouse]");
}

TEST_F(SimProfileFileTest, LoadReadsAFile) {
    ScratchFolder folder;
    const std::string path = folder.Join("mouse.ini");
    {
        std::ofstream file(path, std::ios::binary);
        // These are Windows line ends, written unchanged thanks to binary mode. The carriage
        // return must not count as part of a value, or 305 would not be read as a number.
        file << "[Mouse]\r\nModelCode=R500\r\nVersion=305\r\n";
    }
    SimProfile profile;
    std::string error;
    EXPECT_TRUE(LoadSimProfile(*system_, path, profile, error)) << error;
    EXPECT_EQ(profile.version, 305);
}

}  // namespace
}  // namespace zeltar::test
