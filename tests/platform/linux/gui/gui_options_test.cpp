/*
 * Checks how a command line becomes a ProgramOptions. Both tests go through one helper, which runs
 * the shared parser with the GUI's own syntax. The first test feeds accepted arguments and reads
 * the session fields they fill, and the parameterized one feeds a refused command line per case
 * and looks for a fragment of the error text. Each test builds its own options and error string,
 * so no case depends on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/gui/gui_options.h"

namespace zeltar::gui {
namespace {

bool ParseGuiOptions(const std::vector<std::string>& args, ProgramOptions& options, std::string& error) {
    return ParseProgramOptions(GuiSyntax(), args, options, error);
}

TEST(GuiOptions, ReadsEveryOptionInBothSpellings) {
    ProgramOptions options;
    std::string error;
    // The first and last options take their value from the next argument, the two between them
    // from the text after the equals sign.
    ASSERT_TRUE(ParseGuiOptions({"--program-folder", "/opt/z", "--simulate=mouse.ini", "--time-scale=4", "--trace",
                                 "run.jsonl"},
                                options, error))
        << error;
    EXPECT_EQ(options.session.programFolder, "/opt/z");
    EXPECT_EQ(options.session.simulateProfile, "mouse.ini");
    EXPECT_DOUBLE_EQ(options.session.timeScale, 4.0);
    EXPECT_EQ(options.session.traceFile, "run.jsonl");
    EXPECT_FALSE(options.help);

    // A fresh object, so that the values checked below are defaults and not leftovers of the first
    // parse.
    ProgramOptions defaults;
    ASSERT_TRUE(ParseGuiOptions({}, defaults, error));
    EXPECT_DOUBLE_EQ(defaults.session.timeScale, 1.0);
    EXPECT_TRUE(defaults.session.simulateProfile.empty());
    EXPECT_TRUE(defaults.session.traceFile.empty());
}

struct Refused {
    const char* name;
    std::vector<std::string> args;
    // Searched for inside the message, so the wording around it may change without breaking the
    // case.
    const char* errorPart;
};

class GuiOptionsRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(GuiOptionsRefused, WithAMessage) {
    ProgramOptions options;
    std::string error;
    EXPECT_FALSE(ParseGuiOptions(GetParam().args, options, error));
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

// The bad scales come with --simulate because a scale without it is refused anyway, as
// ScaleWithoutSimulation shows; the refusal would then not prove that the value itself was judged.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuiOptionsRefused,
    ::testing::Values(Refused{"Unknown", {"--yes"}, "unknown option --yes"},
                      Refused{"Stray", {"folder"}, "unexpected argument folder"},
                      Refused{"MissingValue", {"--simulate"}, "needs a value"},
                      Refused{"EmptyValue", {"--program-folder="}, "needs a non-empty DIR"},
                      Refused{"OptionForValue", {"--simulate", "--help"}, "not the option --help"},
                      Refused{"Twice", {"--help", "--help"}, "more than once"},
                      Refused{"FlagWithValue", {"--version=2"}, "takes no value"},
                      Refused{"ScaleNotANumber", {"--simulate", "m", "--time-scale", "fast"}, "--time-scale"},
                      Refused{"ScaleZero", {"--simulate", "m", "--time-scale", "0"}, "--time-scale"},
                      Refused{"ScaleTooLarge", {"--simulate", "m", "--time-scale", "1e9"}, "--time-scale"},
                      Refused{"ScaleTrailing", {"--simulate", "m", "--time-scale", "4x"}, "--time-scale"},
                      Refused{"ScaleWithoutSimulation", {"--time-scale", "4"}, "only with --simulate"},
                      Refused{"TerminalsOwn", {"--virtual-time"}, "unknown option --virtual-time"},
                      Refused{"DemosSpelling", {"--profile", "m"}, "unknown option --profile"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltar::gui
