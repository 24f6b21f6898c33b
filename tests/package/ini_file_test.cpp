/*
 * Checks how INI text is decoded, split into lines and looked up, and that parsing time stays in
 * proportion to the number of sections. The parser is tested on text in memory, which
 * IniFile::Parse turns into an object that is then asked for values, sections and line numbers.
 * CutToChars is tested by itself, and the last test goes through system_.ReadProfileString with
 * real files, where a missing file and the limit on length come in.
 */
#include "support/scratch_folder_fixture.h"
#include "package/ini_file.h"

#include <chrono>

namespace zeltar::test {
namespace {

using namespace std::string_literals;

// ASCII text as UTF-16LE with its byte-order mark.
std::string Utf16Le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        // The low byte comes first and the high byte of an ASCII character is 0, so "F" becomes 46
        // 00. A NUL in the input becomes two zero bytes, a NUL character in UTF-16.
        bytes += '\0';
    }
    return bytes;
}

struct LookupCase {
    const char* name;
    // A std::string, not a char pointer, because some rows hold NULs that must reach the parser.
    std::string file;
    const char* section;
    const char* key;
    // Empty text is expected both for a key without a value and for a key or section that is
    // missing; Get does not tell them apart.
    const char* expected;
};

// The row with a NUL inside quotes fixes an order: the quotes come off first, then the value is
// cut at the NUL. Cut first, it would be left with an unmatched opening quote, which stays, and
// the result would be "a with that quote instead of a.
const LookupCase kLookups[] = {
    {"plain pair", "[Firmware]\r\nVersion=2.10\r\nName=Update_2.10.bin\r\n", "Firmware", "Name", "Update_2.10.bin"},
    {"names ignore case", "[fIRMWARE]\nVERSION=1\n", "Firmware", "Version", "1"},
    {"spaces around names and values", "  [ Firmware ]  \n  Version  =   2.10  \t\n", "Firmware", "Version", "2.10"},
    {"one pair of double quotes", "[F]\nK=\"  a b  \"\n", "F", "K", "  a b  "},
    {"one pair of single quotes", "[F]\nK='x'\n", "F", "K", "x"},
    {"only one pair is removed", "[F]\nK=\"\"x\"\"\n", "F", "K", "\"x\""},
    {"unmatched quotes stay", "[F]\nK=\"x'\n", "F", "K", "\"x'"},
    {"comment lines", "[F]\n;K=commented\n  ; K=also\nK=real\n", "F", "K", "real"},
    {"first key wins", "[F]\nK=1\nK=2\n[F]\nK=3\n", "F", "K", "1"},
    {"key of another section", "[Other]\nVersion=1\n[Firmware]\nName=x\n", "Firmware", "Version", ""},
    {"missing section", "[Other]\nK=1\n", "Firmware", "K", ""},
    {"equals sign inside the value", "[F]\nK=a=b\n", "F", "K", "a=b"},
    {"empty value", "[F]\nK=\n", "F", "K", ""},
    {"no line end at the end", "[F]\nK=last", "F", "K", "last"},
    {"UTF-8 with byte-order mark", "\xEF\xBB\xBF[F]\nK=caf\xC3\xA9\n", "F", "K", "caf\xC3\xA9"},
    {"bytes that are not UTF-8 read as Latin-1", "[F]\nK=caf\xE9\n", "F", "K", "caf\xC3\xA9"},
    {"UTF-16LE with byte-order mark", Utf16Le("[Firmware]\r\nName = \"fw 3.08.bin\"\r\n"), "Firmware", "Name",
     "fw 3.08.bin"},
    {"empty file", "", "F", "K", ""},
    {"a lone CR ends a line", "[Firmware]\rVersion=3.08\rName=fw_3.08.bin\r", "Firmware", "Name", "fw_3.08.bin"},
    {"CR, LF and CR LF mixed", "[F]\r\rJ=1\n\r\nK=2\r", "F", "K", "2"},
    {"a value ends at its first NUL", "[F]\nK=evil.bin\0_3.08.bin\n"s, "F", "K", "evil.bin"},
    {"a NUL inside quotes ends the value", "[F]\nK=\"a\0b\"\n"s, "F", "K", "a"},
    {"a NUL in UTF-16 text ends the value", Utf16Le("[F]\nK=a"s + '\0' + "b\n"), "F", "K", "a"},
};

TEST(IniFile, LookupFollowsTheProfileRules) {
    for (const LookupCase& c : kLookups) {
        const IniFile ini = IniFile::Parse(c.file);
        EXPECT_EQ(ini.Get(c.section, c.key), c.expected) << c.name;
    }
}

TEST(IniFile, SectionsAndEntriesKeepTheirOrderAndLines) {
    const IniFile ini = IniFile::Parse("; head\n[One]\na=1\n[Empty]\n[one]\nb=2\n");
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"One", "Empty"}));
    ASSERT_EQ(ini.Entries().size(), 2u);
    EXPECT_EQ(ini.Entries()[1].section, "one");
    EXPECT_EQ(ini.Entries()[1].key, "b");
    EXPECT_EQ(ini.Entries()[1].line, 6);
    // Found in the second block of the section: blocks whose names match without regard to case
    // are searched as one.
    EXPECT_TRUE(ini.Has("ONE", "B"));
    EXPECT_FALSE(ini.Has("Empty", "a"));
}

TEST(IniFile, LineNumbersCountEveryKindOfLineEnd) {
    const IniFile ini = IniFile::Parse("[A]\r\na=1\rb=2\n\rc=3");
    ASSERT_EQ(ini.Entries().size(), 3u);
    EXPECT_EQ(ini.Entries()[0].line, 2);
    EXPECT_EQ(ini.Entries()[1].line, 3);
    EXPECT_EQ(ini.Entries()[2].line, 5);
}

// Each header is compared with the earlier ones at constant cost: a file of
// many sections reads in a moment, and the first spelling of a name stays.
// The sanitizers' instrumentation makes the parse about ten times slower; a
// parse that compared every header with every other would take minutes
// either way.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::chrono::seconds kManySectionsBound{30};
#else
constexpr std::chrono::seconds kManySectionsBound{3};
#endif

TEST(IniFile, ManySectionsReadInLinearTime) {
    std::string file;
    for (int i = 0; i < 100000; ++i) file += "[S" + std::to_string(i) + "]\n";
    // "[s7]" repeats "[S7]" in another case and adds no section, so the count is 100,000 plus
    // Firmware.
    file += "[s7]\n[Firmware]\nName=fw.bin\n";
    // The clock starts after the text is built, so only the parse is timed.
    const auto start = std::chrono::steady_clock::now();
    const IniFile ini = IniFile::Parse(file);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, kManySectionsBound);
    ASSERT_EQ(ini.Sections().size(), 100001u);
    EXPECT_EQ(ini.Sections()[7], "S7");
    EXPECT_EQ(ini.Get("firmware", "name"), "fw.bin");
}

TEST(IniFile, CutToCharsCountsCharactersNotBytes) {
    EXPECT_EQ(CutToChars("abc", 2), "ab");
    // The first two characters take 2 and 3 bytes, so the cut keeps 5 bytes and never splits a
    // character.
    EXPECT_EQ(CutToChars("\xC3\xA9\xE2\x82\xACx", 2), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(CutToChars("ab", 5), "ab");
    EXPECT_EQ(CutToChars("ab", 0), "");
}

using ProfileLookupTest = FoundationTest;

TEST_F(ProfileLookupTest, MissingFilesGiveEmptyTextAndLongValuesAreCut) {
    EXPECT_EQ(system_.ReadProfileString(At("absent.ini"), "F", "K", 259), "");
    WriteFile("long.ini", "[F]\r\nK=" + std::string(300, 'v') + "\r\n");
    EXPECT_EQ(system_.ReadProfileString(At("long.ini"), "F", "K", 259), std::string(259, 'v'));
}

}  // namespace
}  // namespace zeltar::test
