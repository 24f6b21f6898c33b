// The single-instance lock.
#include "app/single_instance.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#ifdef __linux__
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zeltar {
namespace {

// A name of the test's own, so that a running updater is not disturbed.
std::string TestLockName() {
    // The random suffix also keeps test runs at the same time from taking each other's lock.
    std::random_device random;
    return std::string(kSingleInstanceName) + "_test_" + std::to_string(random());
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    const std::string name = TestLockName();
    auto first = AcquireSingleInstance(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AcquireSingleInstance(name), nullptr);
    // Another name is another lock.
    EXPECT_NE(AcquireSingleInstance(name + "_other"), nullptr);
    // The returned pointer owns the lock, so destroying the object is what releases it.
    first.reset();
    EXPECT_NE(AcquireSingleInstance(name), nullptr);
}

#ifdef __linux__
TEST(SingleInstance, TheSystemReleasesTheLockOfAProcessThatDies) {
    const std::string name = TestLockName();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto held = AcquireSingleInstance(name);
        const char mark = held ? 'y' : 'n';
        (void)!write(ready[1], &mark, 1);
        // The child stays here until it is killed, so no destructor of its own can release the
        // lock.
        for (;;) pause();
    }
    char mark = 0;
    // Blocks until the child has made its attempt; without this the parent could take the lock
    // first.
    ASSERT_EQ(read(ready[0], &mark, 1), 1);
    EXPECT_EQ(mark, 'y');
    EXPECT_EQ(AcquireSingleInstance(name), nullptr);
    kill(child, SIGKILL);
    // Waits for the child's end, because kill only sends the signal and the lock could still be
    // held.
    waitpid(child, nullptr, 0);
    EXPECT_NE(AcquireSingleInstance(name), nullptr);
    close(ready[0]);
    close(ready[1]);
}
#endif

}  // namespace
}  // namespace zeltar
