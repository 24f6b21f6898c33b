/*
 * Checks how the terminal front end's arguments become ProgramOptions. Each test starts from fresh
 * options and an empty error string, parses a literal argument list through one wrapper that
 * supplies CliSyntax(), then looks at the fields filled in or at the message of a refusal. The
 * last test feeds the same syntax to ProgramUsage, so parsing and help text are checked against
 * one description. No file is opened here: folder, profile and trace names are only compared as
 * strings.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

namespace zeltar {
namespace {

// Fixes the syntax argument, so the cases below differ only in their arguments. False means a
// refusal, with the reason left in error.
bool ParseCliOptions(const std::vector<std::string>& args, ProgramOptions& options, std::string& error) {
    return ParseProgramOptions(CliSyntax(), args, options, error);
}

TEST(CliOptions, ReadsEveryOptionInBothSpellings) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(ParseCliOptions({"--yes", "--program-folder", "demo", "--simulate=r500.ini", "--virtual-time",
                                 "--trace", "run.jsonl", "--json"},
                                options, error))
        << error;
    EXPECT_TRUE(options.yes);
    EXPECT_EQ(options.session.programFolder, "demo");
    EXPECT_EQ(options.session.simulateProfile, "r500.ini");
    EXPECT_TRUE(options.session.virtualTime);
    EXPECT_EQ(options.session.traceFile, "run.jsonl");
    EXPECT_TRUE(options.json);
    EXPECT_FALSE(options.check);
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.version);
}

TEST(CliOptions, NoArgumentsIsTheUpdaterItself) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(ParseCliOptions({}, options, error));
    EXPECT_FALSE(options.yes);
    EXPECT_TRUE(options.session.programFolder.empty());
    EXPECT_TRUE(options.session.simulateProfile.empty());
    EXPECT_TRUE(options.session.traceFile.empty());
}

TEST(CliOptions, RefusesWhatItCannotUseWithAMessageThatNamesIt) {
    struct Case {
        std::vector<std::string> args;
        const char* inMessage;
    };
    // Message fragments are matched, not whole messages. "--trace --yes" must fail because a
    // separate value may not begin with a dash; otherwise the trace would go to a file called
    // --yes and the consent would be lost. The two spellings of --trace count as one option, so
    // using both is a repeat.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-y"}, "-y"},
        {{"stray"}, "stray"},
        {{"--trace"}, "--trace"},
        {{"--simulate", "a.ini", "--program-folder"}, "--program-folder"},
        {{"--trace="}, "--trace"},
        {{"--trace", "--yes"}, "not the option --yes"},
        {{"--program-folder", "-x"}, "not the option -x"},
        {{"--yes=1"}, "--yes"},
        {{"--yes", "--yes"}, "more than once"},
        {{"--trace", "a", "--trace=b"}, "more than once"},
        {{"--virtual-time"}, "--virtual-time works only with --simulate"},
        {{"--check", "--yes"}, "--check accepts no update: it cannot go with --yes"},
        {{"--time-scale", "4"}, "unknown option --time-scale"},
        {{"--profile", "a.ini"}, "unknown option --profile"},
        {{"--json=yes"}, "--json"},
    };
    for (const auto& c : cases) {
        ProgramOptions options;
        std::string error;
        EXPECT_FALSE(ParseCliOptions(c.args, options, error)) << c.args[0];
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
    }
}

TEST(CliOptions, AValueThatBeginsWithADashIsTakenAfterEqualsOnly) {
    ProgramOptions options;
    std::string error;
    // The equals sign settles that the text is a value, so the yes flag must stay unset.
    ASSERT_TRUE(ParseCliOptions({"--trace=--yes"}, options, error)) << error;
    EXPECT_EQ(options.session.traceFile, "--yes");
    EXPECT_FALSE(options.yes);
}

TEST(CliOptions, HelpNamesEveryOption) {
    std::string usage = ProgramUsage(CliSyntax());
    for (const char* name : {"--yes", "--program-folder", "--simulate", "--virtual-time", "--trace", "--check",
                             "--json", "--help", "--version"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace zeltar
