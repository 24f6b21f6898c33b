// The single-instance lock.
#include "base/single_instance.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#ifdef __linux__
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/flock_named_lock.h"
#include "support/fake_system_services.h"
#include "support/scoped_env.h"
#endif

namespace zeltar {
namespace {

// A name of the test's own, so that a running updater is not disturbed.
std::string TestLockName() {
    std::random_device random;
    return std::string(kSingleInstanceName) + "_test_" + std::to_string(random());
}

// On Linux the lock files go to a runtime folder of the test's own.
class SingleInstance : public ::testing::Test {
#ifdef __linux__
protected:
    ScratchFolder runtime_;
    test::ScopedEnv runtimeFolder_{"XDG_RUNTIME_DIR", runtime_.Path().c_str()};
#endif
};

TEST_F(SingleInstance, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    const std::string name = TestLockName();
    auto first = AcquireSingleInstance(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AcquireSingleInstance(name), nullptr);
    // Another name is another lock.
    EXPECT_NE(AcquireSingleInstance(name + "_other"), nullptr);
    first.reset();
    EXPECT_NE(AcquireSingleInstance(name), nullptr);
}

#ifdef __linux__
// Runs take in a child process, which reports 'y' when it got the lock and
// then waits to be killed; the child's process number, or -1.
pid_t HoldInChild(const std::function<bool()>& take) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const char mark = take() ? 'y' : 'n';
        (void)!write(ready[1], &mark, 1);
        for (;;) pause();
    }
    char mark = 0;
    const bool held = child > 0 && read(ready[0], &mark, 1) == 1 && mark == 'y';
    close(ready[0]);
    close(ready[1]);
    if (held) return child;
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return -1;
}

void EndChild(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(SingleInstance, TheSystemReleasesTheLockOfAProcessThatDiesAndTheRefusalNamesIt) {
    const std::string name = TestLockName();
    std::unique_ptr<SingleInstanceLock> held;
    const pid_t child = HoldInChild([&] { return (held = AcquireSingleInstance(name)) != nullptr; });
    ASSERT_GT(child, 0);
    EXPECT_EQ(AcquireSingleInstance(name), nullptr);
    EXPECT_EQ(DescribeRunningInstance(name),
              "another ZELTAR firmware updater of this user is already running (process " + std::to_string(child) + ")");
    EndChild(child);
    EXPECT_NE(AcquireSingleInstance(name), nullptr);
}

// Another user can neither hold this user's lock nor keep it from being
// taken, also without runtime folders, where the lock files share the temp
// folder. Needs root, to act as another user.
TEST(SingleInstanceUsers, AnotherUsersLockNeverRefusesThisUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
    constexpr uid_t kOtherUser = 65534;
    test::ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    test::ScopedEnv temp("TMPDIR", nullptr);
    const std::string name = TestLockName();
    std::unique_ptr<SingleInstanceLock> held;
    const pid_t other = HoldInChild([&] {
        return setgid(kOtherUser) == 0 && setuid(kOtherUser) == 0 && (held = AcquireSingleInstance(name)) != nullptr;
    });
    ASSERT_GT(other, 0);
    {
        auto mine = AcquireSingleInstance(name);
        EXPECT_NE(mine, nullptr);
    }
    EndChild(other);
    unlink(NamedLockFilePath(name).c_str());

    // The other user's file in place of this user's lock file does not stop the run.
    const std::string path = NamedLockFilePath(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchown(fd, kOtherUser, kOtherUser), 0);
    close(fd);
    EXPECT_NE(AcquireSingleInstance(name), nullptr);
    unlink(path.c_str());
    unlink((std::string("/tmp/") + name + "." + std::to_string(kOtherUser) + ".lock").c_str());
}
#endif

}  // namespace
}  // namespace zeltar
