// The rules that every program's command line follows; the front ends'
// own tests cover their tables.
#include "base/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeltar {
namespace {

constexpr OptionSpec kFlag{"--flag"};
// The third field is a second spelling of the same option, so `--file a --old-file b` counts as
// giving it twice.
constexpr OptionSpec kFile{"--file", "FILE", "--old-file"};
constexpr OptionSpec kShort{"-o", "OUT"};
// No second spelling, and the final true lets the option repeat, each value being kept.
constexpr OptionSpec kItem{"--item", "ITEM", nullptr, true};

const CommandLineSyntax kWithOperands{{kFlag, kFile, kShort, kItem}, true};
const CommandLineSyntax kWithoutOperands{{kFlag, kFile, kShort, kItem}, false};

// Values may follow as the next argument or after an equals sign, and operands may stand between
// options. Repeated values and operands keep the order they were given in.
TEST(CommandLine, ReadsAliasesRepeatsShortOptionsAndOperands) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"a.bin", "--old-file", "f", "--item=1", "-o=out", "--item", "2", "b.bin"},
                                 kWithOperands, line, error))
        << error;
    EXPECT_FALSE(line.Has(kFlag));
    EXPECT_EQ(line.Value(kFile), "f");
    EXPECT_EQ(line.Value(kShort), "out");
    EXPECT_EQ(line.Values(kItem), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(line.Operands(), (std::vector<std::string>{"a.bin", "b.bin"}));
    // An option that was not given reads as an empty value, so only Has tells it apart.
    EXPECT_EQ(line.Value(kFlag), "");
}

// Parsing stops at the first fault: without operands `stray` is reported before `--bogus` is
// looked at, while with operands it passes and `--bogus` is the fault. A message uses the spelling
// that was typed, such as `--old-file`. An argument starting with a dash, like `-out`, is not
// taken as the value of `-o`.
TEST(CommandLine, RefusesTheFirstArgumentThatBreaksARule) {
    struct Case {
        const CommandLineSyntax* syntax;
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {&kWithoutOperands, {"stray", "--bogus"}, "unexpected argument stray"},
        {&kWithOperands, {"stray", "--bogus=1"}, "unknown option --bogus"},
        {&kWithOperands, {"-x=1"}, "unknown option -x=1"},
        {&kWithOperands, {"--file", "a", "--old-file", "b"}, "option --old-file is given more than once"},
        {&kWithOperands, {"--flag=yes"}, "option --flag takes no value"},
        {&kWithOperands, {"-o"}, "option -o needs a value (OUT)"},
        {&kWithOperands, {"-o", "-out"}, "option -o needs a value (OUT), not the option -out"},
        {&kWithOperands, {"--item="}, "option --item needs a non-empty ITEM"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, *c.syntax, line, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(CommandLine, OnlyWithNamesTheMissingOption) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--flag"}, kWithOperands, line, error));
    EXPECT_EQ(OnlyWith(line, kFlag, kFile), "--flag works only with --file");
    // `--item` was not given, so it demands nothing although `--file` is missing too.
    EXPECT_EQ(OnlyWith(line, kItem, kFile), "");
    CommandLine withFile;
    ASSERT_TRUE(ParseCommandLine({"--flag", "--old-file=f"}, kWithOperands, withFile, error));
    EXPECT_EQ(OnlyWith(withFile, kFlag, kFile), "");
}

}  // namespace
}  // namespace zeltar
