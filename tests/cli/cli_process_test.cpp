// The built executable as a process: its own standard input decides whether
// an offer can be asked, and its exit status reaches the shell unchanged.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "cli/cli_fixture.h"

namespace zeltar::test {
namespace {

class CliProcess : public CliFixture {
protected:
    // Runs the executable with stdin from /dev/null and returns its exit
    // status; environment is put before the command ("NAME='value' ...").
    int RunProcess(const std::string& arguments, const std::string& environment = "") {
        const char* bin = std::getenv("ZELTAR_TEST_BIN");
        EXPECT_NE(bin, nullptr) << "ZELTAR_TEST_BIN is not set";
        if (!bin) return -1;
        std::string command = environment + " XDG_STATE_HOME='" + Path("state") + "' '" + std::string(bin) +
                              "/zeltar-updater-cli' " + arguments + " </dev/null >'" + Path("out.txt") + "' 2>'" +
                              Path("err.txt") + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& name) { return ReadFile(Path(name)); }
};

TEST_F(CliProcess, WithoutATerminalAnOfferIsDeclinedWithStatus2) {
    MakeProgramFolder(308, 2);
    Profile("[Mouse]\nModelCode=R500\nVersion=307\n");
    int status = RunProcess("--program-folder '" + ProgramFolder() + "' --simulate '" + Path("mouse.ini") +
                            "' --virtual-time --trace '" + TracePath() + "'");
    EXPECT_EQ(status, 2) << Read("out.txt") << Read("err.txt");
    EXPECT_NE(Read("out.txt").find("no: there is no terminal to ask on"), std::string::npos);
    auto trace = ReadTrace(Read("trace.jsonl"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().Event(), "exit");
    EXPECT_EQ(trace.back().Get("code"), "2");
}

TEST_F(CliProcess, AUsageErrorExitsWith64) {
    EXPECT_EQ(RunProcess("--no-such-option"), 64);
    EXPECT_NE(Read("err.txt").find("unknown option --no-such-option"), std::string::npos);
}

// The refusals that every updater program shares, as this one makes them.
TEST_F(CliProcess, SharedRefusalsEndWithTheirStatusAndAMessage) {
    MakeProgramFolder(308, 1);
    Profile("[Mouse]\n");
    const std::string simulated = " --simulate '" + Path("mouse.ini") + "' --virtual-time";
    const struct {
        const char* name;
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"a file named as the program folder", "--program-folder '" + ProgramFolder() + "/config.ini'", 64,
         "the program folder " + ProgramFolder() + "/config.ini is not a folder"},
        {"a trace file that cannot be written",
         "--program-folder '" + ProgramFolder() + "'" + simulated + " --trace '" + Path("none/trace.jsonl") + "'", 1,
         "cannot write the trace file " + Path("none/trace.jsonl")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunProcess(c.arguments), c.status) << c.name;
        EXPECT_EQ(Read("err.txt"), "zeltar-updater-cli: " + c.message + "\n") << c.name;
    }
}

// Support may ask for a trace through the environment; --trace wins over it.
TEST_F(CliProcess, ZeltarTraceNamesTheTraceFileUnlessTraceDoes) {
    MakeProgramFolder(308, 1);
    Profile("[Mouse]\nModelCode=R500\nVersion=308\n");
    const std::string run = "--program-folder '" + ProgramFolder() + "' --simulate '" + Path("mouse.ini") +
                            "' --virtual-time";
    const std::string fromEnvironment = "ZELTAR_TRACE='" + Path("env.jsonl") + "'";
    ASSERT_EQ(RunProcess(run, fromEnvironment), 0) << Read("err.txt");
    auto trace = ReadTrace(Read("env.jsonl"));
    EXPECT_EQ(ScreensOf(trace), (std::vector<std::string>{"03"}));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().Event(), "exit");

    std::filesystem::remove(Path("env.jsonl"));
    ASSERT_EQ(RunProcess(run + " --trace '" + TracePath() + "'", fromEnvironment), 0) << Read("err.txt");
    EXPECT_FALSE(ReadTrace(Read("trace.jsonl")).empty());
    EXPECT_FALSE(std::filesystem::exists(Path("env.jsonl")));
}

// A ZELTAR_TRACE left set from an earlier support case may name a file that
// cannot be written: the run says so and goes on; --trace stays strict
// (SharedRefusalsEndWithTheirStatusAndAMessage).
TEST_F(CliProcess, AnUnwritableZeltarTraceIsAWarning) {
    MakeProgramFolder(308, 1);
    Profile("[Mouse]\nModelCode=R500\nVersion=308\n");
    const std::string unwritable = Path("none/env.jsonl");
    ASSERT_EQ(RunProcess("--program-folder '" + ProgramFolder() + "' --simulate '" + Path("mouse.ini") +
                             "' --virtual-time",
                         "ZELTAR_TRACE='" + unwritable + "'"),
              0)
        << Read("err.txt");
    EXPECT_EQ(Read("err.txt"), "zeltar-updater-cli: cannot write the trace file " + unwritable +
                                   " that ZELTAR_TRACE names; the run goes on without a trace\n");
    EXPECT_NE(Read("out.txt").find("[03]"), std::string::npos) << Read("out.txt");
}

}  // namespace
}  // namespace zeltar::test
