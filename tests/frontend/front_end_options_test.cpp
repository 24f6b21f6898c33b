// The one reader of the programs' command lines, on a table made for the
// test: what each row sets, the combination rules and the texts it writes.
#include "frontend/front_end_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zeltar {
namespace {

constexpr OptionSpec kYes{"--yes"};
constexpr OptionSpec kCheck{"--check"};

const ProgramSyntax& TestSyntax() {
    // The simulate row keeps the shared name, setting and help but adds --profile as a second
    // spelling, so --simulate m and --profile p.ini must both be accepted. The time-scale rule
    // stands before the --check rule, and one case below breaks both at once to see that this
    // order decides the message.
    static const ProgramSyntax kSyntax{
        "zeltar-test",
        {{kYes, OptionSets::kYes, "accept"},
         kProgramFolderRow,
         {{kSimulateOption.name, kSimulateOption.valueName, "--profile"}, kSimulateRow.sets, kSimulateRow.help},
         kTimeScaleRow,
         kVirtualTimeRow,
         kTraceRow,
         {kCheck, OptionSets::kCheck, "check only"},
         {{"--json"}, OptionSets::kJson, "JSON"},
         kHelpRow,
         kVersionRow},
        {kTimeScaleNeedsSimulation, {kCheck, OptionRule::kExcludes, kYes, "accepts no update"}},
        "Tests the reader.",
        "Exit status: 0."};
    return kSyntax;
}

TEST(FrontEndOptions, EachRowSetsItsField) {
    ProgramOptions options;
    std::string error;
    // The arguments mix the joined form, --program-folder=f, with the form whose value is the next
    // argument, as in --time-scale 2.5. The time scale passes its rule only because --profile
    // counts as --simulate. --check is left out, since beside --yes it would get the whole line
    // refused.
    ASSERT_TRUE(ParseProgramOptions(TestSyntax(),
                                    {"--yes", "--program-folder=f", "--profile", "p.ini", "--time-scale", "2.5",
                                     "--virtual-time", "--trace", "t.jsonl", "--json", "--help", "--version"},
                                    options, error))
        << error;
    EXPECT_TRUE(options.yes);
    EXPECT_EQ(options.session.programFolder, "f");
    EXPECT_EQ(options.session.simulateProfile, "p.ini");
    EXPECT_DOUBLE_EQ(options.session.timeScale, 2.5);
    EXPECT_TRUE(options.session.virtualTime);
    EXPECT_EQ(options.session.traceFile, "t.jsonl");
    EXPECT_FALSE(options.check);
    EXPECT_TRUE(options.json);
    EXPECT_TRUE(options.help);
    EXPECT_TRUE(options.version);

    // An empty command line is accepted and leaves the defaults: time runs at scale 1.0 and the
    // switches are off.
    ProgramOptions none;
    ASSERT_TRUE(ParseProgramOptions(TestSyntax(), {}, none, error));
    EXPECT_DOUBLE_EQ(none.session.timeScale, 1.0);
    EXPECT_FALSE(none.session.virtualTime || none.yes || none.check || none.json || none.help || none.version);
}

TEST(FrontEndOptions, TheFirstProblemGivesTheMessage) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        // The command line's own rules come before any value is read.
        {{"--time-scale", "fast", "--bogus"}, "unknown option --bogus"},
        // A bad value comes before a broken rule.
        {{"--time-scale", "0"}, "--time-scale needs a number above 0 and up to 1000, not 0"},
        {{"--simulate", "m", "--time-scale", "1001"}, "--time-scale needs a number above 0 and up to 1000, not 1001"},
        {{"--time-scale", "4"}, "--time-scale works only with --simulate"},
        {{"--check", "--yes"}, "--check accepts no update: it cannot go with --yes"},
        // The rules in the table's order.
        {{"--yes", "--check", "--time-scale", "4"}, "--time-scale works only with --simulate"},
    };
    for (const auto& c : cases) {
        ProgramOptions options;
        std::string error;
        // The first argument labels a failure, so each row of the table needs at least one.
        EXPECT_FALSE(ParseProgramOptions(TestSyntax(), c.args, options, error)) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}

TEST(FrontEndOptions, TheHelpListsEveryRowWithinEightyColumns) {
    const std::string usage = ProgramUsage(TestSyntax());
    EXPECT_EQ(usage.rfind("Usage: zeltar-test [options]\n\nTests the reader.\n\nOptions:\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("\n  --program-folder DIR  read config.ini"), std::string::npos) << usage;
    EXPECT_NE(usage.find("\n  --yes                 accept\n"), std::string::npos) << usage;
    // 17 is the length of the expected ending: 15 characters of text and a line end on either
    // side.
    EXPECT_EQ(usage.substr(usage.size() - 17), "\nExit status: 0.\n");
    std::istringstream lines(usage);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LT(line.size(), 80u) << line;
        // A help line that goes on starts under the first one's text.
        if (line.size() > 2 && line[2] == ' ') {
            // Text starts at index 24: two spaces, the 20 characters of "--program-folder DIR",
            // and two more spaces. An option's own line has a dash at index 2, so a space there
            // marks a continued line.
            EXPECT_EQ(line.find_first_not_of(' '), 24u) << line;
        }
    }
}

TEST(FrontEndOptions, AProgramWithoutHelpEndsAUsageErrorWithItsSynopsis) {
    // This table has no help row, so a usage error cannot point to --help and ends with the
    // synopsis instead.
    static const ProgramSyntax kWindow{"Window", {kProgramFolderRow, kTraceRow}, {}};
    EXPECT_EQ(ProgramSynopsis(kWindow), "Usage: Window [--program-folder DIR] [--trace FILE]");
    EXPECT_EQ(UsageErrorText(kWindow, "unknown option --x"),
              "unknown option --x\nUsage: Window [--program-folder DIR] [--trace FILE]");
    EXPECT_EQ(UsageErrorText(TestSyntax(), "unknown option --x"), "unknown option --x\nTry 'zeltar-test --help'.");
    // Only the start is compared; the text after the name is left open.
    EXPECT_EQ(ProgramVersion(TestSyntax()).rfind("zeltar-test ", 0), 0u);
}

}  // namespace
}  // namespace zeltar
