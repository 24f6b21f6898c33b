/*
 * Checks how the firmware name and version are read from config.ini and when they are refused. The
 * tests write a config.ini, call ReadFirmwareConfig and compare its result, the two output strings
 * and the lines left in the log. Tests with a single config use the fixture's log, while the
 * tables give each case a folder and a log of its own, so that neither files nor log lines carry
 * over to the next case. The rule for names is also tested alone, through IsFirmwareNameAccepted.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "support/child_process.h"
#include "support/scratch_folder_fixture.h"
#include "package/firmware_config.h"
#include "package/ini_file.h"

namespace zeltar::test {
namespace {

using namespace std::string_literals;

const char kRefusal[] = "the firmware file is incorrect";
const char kNameTag[] = "[the fub firmware file name is:]";

class FirmwareConfigTest : public FoundationTest {
protected:
    // The base class and log_ are already built when this body runs, so the path is set before a
    // test can log a line.
    FirmwareConfigTest() { log_.SetPath(GetLogFilePath(system_)); }

    void WriteConfig(const std::string& version, const std::string& name) {
        WriteFile("config.ini", "[Firmware]\r\nVersion=" + version + "\r\nName=" + name + "\r\n");
    }
    // The messages of the log's lines, without time and elapsed pieces.
    std::vector<std::string> LoggedMessages() const {
        // Matches the leading "[...]," piece and, if present, one whole number in brackets with
        // its comma; the number may be negative. A line "[x],[-5],text" is reduced to "text".
        const std::regex stamp(R"(^\[[^\]]*\],(\[-?\d+\],)?)");
        std::vector<std::string> messages;
        const std::vector<std::string> records = SplitRecords(ReadFileBytes(log_.Path()));
        // Starts at 1 because record 0 is not one of the messages: one accepted read leaves a
        // record 0 and then the name.
        for (size_t i = 1; i < records.size(); ++i) messages.push_back(std::regex_replace(records[i], stamp, ""));
        return messages;
    }

    CLOG log_{system_};
};

TEST_F(FirmwareConfigTest, NameMustCarryTheVersionAfterItsFirstCharacter) {
    const struct {
        const char* version;
        const char* name;
        bool accepted;
    } cases[] = {
        {"2.10", "Update_2.10.bin", true},
        {"2.10", "2.10_update.bin", false},       // found at index 0
        {"2.10", "2.10_Update_2.10.bin", false},  // only the first occurrence counts
        {"2.10", "x2.10", true},                  // index 1, nothing after it
        {"2.10", "Update_2.1.bin", false},        // not found
        {"V2", "Update_v2.bin", false},           // case-sensitive
        {"", "Update_2.10.bin", false},           // empty version
        {"2.10", "", false},                      // empty name
    };
    // A name passes when the first occurrence of the version is at index 1 or later. In
    // "Update_2.10.bin" it is at 7. In "2.10_Update_2.10.bin" the search ends at 0, so the second
    // occurrence at 12 does not help.
    for (const auto& c : cases) {
        EXPECT_EQ(IsFirmwareNameAccepted(c.name, c.version), c.accepted) << c.version << " in " << c.name;
    }
}

TEST_F(FirmwareConfigTest, AcceptedFileSetsTheOutputsAndLogsOnlyTheName) {
    WriteConfig("2.10", "Update_2.10.bin");
    // The outputs start with other text, so the comparisons below prove that both were
    // overwritten.
    std::string name = "old name";
    std::string version = "old version";
    EXPECT_TRUE(ReadFirmwareConfig(system_, log_, name, version));
    EXPECT_EQ(name, "Update_2.10.bin");
    EXPECT_EQ(version, "2.10");
    // Comparing the whole list also proves that no refusal line was logged beside the name.
    EXPECT_EQ(LoggedMessages(), (std::vector<std::string>{std::string(kNameTag) + "Update_2.10.bin"}));
}

TEST_F(FirmwareConfigTest, RefusedFileKeepsTheOutputsAndLogsRefusalThenName) {
    // The row with a NUL needs the s suffix: a plain literal would end at the NUL when turned into
    // a std::string, and "_2.10.bin" would never reach the file. The name is cut at the NUL, so
    // the version behind it must not get the name accepted.
    const struct {
        const char* what;
        std::optional<std::string> config;  // none: no file at all
        // The name as read from the file, which is logged even on refusal although the output
        // string keeps its old value.
        const char* loggedName;
    } cases[] = {
        {"version at index 0", "[Firmware]\nVersion=2.10\nName=2.10_update.bin\n", "2.10_update.bin"},
        {"no file", std::nullopt, ""},
        {"no section", "[Other]\nVersion=2.10\nName=Update_2.10.bin\n", ""},
        {"empty version", "[Firmware]\nName=Update.bin\n", "Update.bin"},
        {"empty name", "[Firmware]\nVersion=2.10\nName=\n", ""},
        {"version only after a NUL", "[Firmware]\nVersion=2.10\nName=evil.bin\0_2.10.bin\n"s, "evil.bin"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        // The reader finds config.ini through the program folder, so this must point to the case's
        // own folder before the call.
        system_.SetProgramFolder(folder.Path());
        // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
        // statement, so the file is complete before it is read.
        if (c.config) std::ofstream(folder.Join("config.ini"), std::ios::binary) << *c.config;
        CLOG log(system_);
        log.SetPath(folder.Join("test.log"));
        std::string name = "old name";
        std::string version = "old version";
        EXPECT_FALSE(ReadFirmwareConfig(system_, log, name, version)) << c.what;
        EXPECT_EQ(name, "old name") << c.what;
        EXPECT_EQ(version, "old version") << c.what;
        const std::vector<std::string> records = SplitRecords(ReadFileBytes(folder.Join("test.log")));
        // An assertion that stops the test, because records 1 and 2 are indexed below.
        ASSERT_EQ(records.size(), 3u) << c.what;
        EXPECT_NE(records[1].find(std::string("],") + kRefusal), std::string::npos) << records[1];
        // Compares only the end of the record, as long as the tag plus the expected name, since
        // the start varies. With an empty name the tag itself must end the line.
        EXPECT_EQ(records[2].substr(records[2].size() - (std::strlen(kNameTag) + std::strlen(c.loggedName))),
                  std::string(kNameTag) + c.loggedName)
            << c.what;
    }
}

TEST_F(FirmwareConfigTest, ARefusalTellsItsCause) {
    {
        // Starts with a cause other than kNone, so an accepted file has to reset it.
        ConfigRefusal why = ConfigRefusal::kMissing;
        WriteConfig("2.10", "Update_2.10.bin");
        std::string name, version;
        EXPECT_TRUE(ReadFirmwareConfig(system_, log_, name, version, &why));
        EXPECT_EQ(why, ConfigRefusal::kNone) << "an accepted file";
    }
    // The oversized file is one byte over the limit. The binary row passes its length, 12, to keep
    // the NULs, and its literal is split after \x7f because the E that follows would be read as
    // another hex digit.
    const struct {
        const char* what;
        std::string config;  // "folder": a folder in the file's place; "none": no file
        ConfigRefusal why;
    } cases[] = {
        {"no file", "none", ConfigRefusal::kMissing},
        {"a folder", "folder", ConfigRefusal::kUnreadable},
        // Without values: the Windows profile API reads a larger file too.
        {"over 4 MB", std::string(kLargestIniFile + 1, ';'), ConfigRefusal::kTooLarge},
        {"binary noise", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe", 12), ConfigRefusal::kNoVersion},
        {"no version", "[Firmware]\nName=Update.bin\n", ConfigRefusal::kNoVersion},
        {"no name", "[Firmware]\nVersion=2.10\n", ConfigRefusal::kNoName},
        {"version at index 0", "[Firmware]\nVersion=2.10\nName=2.10_update.bin\n", ConfigRefusal::kNameLacksVersion},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        system_.SetProgramFolder(folder.Path());
        if (c.config == "folder") {
            std::filesystem::create_directory(folder.Join("config.ini"));
        } else if (c.config != "none") {
            std::ofstream(folder.Join("config.ini"), std::ios::binary) << c.config;
        }
        CLOG log(system_);
        log.SetPath(folder.Join("test.log"));
        std::string name, version;
        // No row expects kNone, so a refusal that left the cause unset would fail.
        ConfigRefusal why = ConfigRefusal::kNone;
        EXPECT_FALSE(ReadFirmwareConfig(system_, log, name, version, &why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_EQ(SplitRecords(ReadFileBytes(folder.Join("test.log"))).size(), 3u) << c.what << ": the same log lines";
    }
}

TEST_F(FirmwareConfigTest, TheNameIsLoggedAsTextNeverAsAFormat) {
    // Used as a printf format, this name would make %s and %n reach for arguments that were not
    // passed; the log must show the same characters instead.
    WriteConfig("1.00", "fw_1.00_100%s%d%n.bin");
    std::string name;
    std::string version;
    EXPECT_TRUE(ReadFirmwareConfig(system_, log_, name, version));
    EXPECT_EQ(LoggedMessages(), (std::vector<std::string>{std::string(kNameTag) + "fw_1.00_100%s%d%n.bin"}));
}

TEST_F(FirmwareConfigTest, ValuesAreCutTo259Characters) {
    // The version is at index 1, so it survives the cut and the name is still accepted. Of 405
    // characters 259 stay: "x2.10" and 254 times n.
    const std::string name = "x2.10" + std::string(400, 'n');
    WriteConfig("2.10", name);
    std::string readName;
    std::string readVersion;
    EXPECT_TRUE(ReadFirmwareConfig(system_, log_, readName, readVersion));
    EXPECT_EQ(readName, name.substr(0, 259));
}

TEST_F(FirmwareConfigTest, QuotedAndSpacedValuesAreCleanedUp) {
    // Acceptance shows that the clean-up comes before the name check: with its quotes still on,
    // the version would not be found in the name.
    WriteFile("config.ini", "; firmware to offer\r\n[ firmware ]\r\n  version = \"3.08\" \r\n  NAME = fw_3.08.bin\r\n");
    std::string name;
    std::string version;
    EXPECT_TRUE(ReadFirmwareConfig(system_, log_, name, version));
    EXPECT_EQ(name, "fw_3.08.bin");
    EXPECT_EQ(version, "3.08");
}

}  // namespace
}  // namespace zeltar::test
