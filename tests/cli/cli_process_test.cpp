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
    // Runs the executable with stdin from /dev/null and returns its exit status.
    int RunProcess(const std::string& arguments) {
        const char* bin = std::getenv("ZELTAR_TEST_BIN");
        EXPECT_NE(bin, nullptr) << "ZELTAR_TEST_BIN is not set";
        if (!bin) return -1;
        std::string command = "XDG_STATE_HOME='" + Path("state") + "' '" + std::string(bin) +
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

}  // namespace
}  // namespace zeltar::test
