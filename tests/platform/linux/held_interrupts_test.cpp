// While the mouse is written, no signal from the terminal ends the process.
// Each case runs in a child process, whose death the test can observe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "base/whole_file.h"
#include "base/terminal.h"

namespace zeltar::test {
namespace {

const std::string kNote = "The mouse is being written: the updater ends when it is done.";

struct ChildEnd {
    int status = 0;
    std::string err;  // what the child wrote on its standard error
};

ChildEnd RunInChild(const std::function<void()>& body) {
    const std::string errPath = ::testing::TempDir() + "held_interrupts_err_" + std::to_string(getpid()) + ".txt";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(101);
        // SIGQUIT's usual end writes a core file; none is wanted here.
        const struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        body();
        _exit(0);
    }
    ChildEnd end;
    EXPECT_GT(child, 0);
    if (child <= 0) return end;
    waitpid(child, &end.status, 0);
    ReadWholeFile(errPath, end.err, kNoSizeLimit);
    unlink(errPath.c_str());
    return end;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(HeldInterrupts, EveryTerminalSignalIsHeldAndTheFirstOfEachHoldIsNoted) {
    ChildEnd end = RunInChild([] {
        HoldInterrupts(true);
        for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGHUP, SIGINT}) raise(number);
        HoldInterrupts(false);
        HoldInterrupts(true);
        raise(SIGHUP);
        HoldInterrupts(false);
    });
    ASSERT_TRUE(WIFEXITED(end.status)) << "ended by signal " << (WIFSIGNALED(end.status) ? WTERMSIG(end.status) : 0);
    EXPECT_EQ(WEXITSTATUS(end.status), 0);
    EXPECT_EQ(Count(end.err, kNote), 2u) << end.err;
}

TEST(HeldInterrupts, AReleasedHoldGivesTheSignalsTheirUsualEnd) {
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ChildEnd end = RunInChild([number] {
            HoldInterrupts(true);
            HoldInterrupts(false);
            raise(number);
        });
        ASSERT_TRUE(WIFSIGNALED(end.status)) << "signal " << number;
        EXPECT_EQ(WTERMSIG(end.status), number);
        EXPECT_EQ(end.err, "");
    }
}

}  // namespace
}  // namespace zeltar::test
