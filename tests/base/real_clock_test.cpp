#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "support/recording_sleeper.h"

namespace zeltar {
namespace {

TEST(RealClock, WaitsThroughItsSleeperScaledToMicroseconds) {
    test::RecordingSleeper sleeper;
    const std::vector<uint64_t>& slept = sleeper.slept;
    RealClock demo(4, &sleeper);
    demo.WaitMs(70);
    RealClock clock(1.0, &sleeper);
    clock.WaitMs(20);
    demo.WaitMs(2);
    EXPECT_EQ(slept, (std::vector<uint64_t>{17500, 20000, 500}));

    // Without a sleeper, the standard library's sleep waits at least as long.
    RealClock standard;
    auto begun = std::chrono::steady_clock::now();
    standard.WaitMs(5);
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(5));
}

// How long a call took on the steady clock.
template <typename Call>
std::chrono::steady_clock::duration TimeOf(Call call) {
    const auto begun = std::chrono::steady_clock::now();
    call();
    return std::chrono::steady_clock::now() - begun;
}

TEST(RealClock, AContinuedWaitCountsFromThePreviousWaitUnlessTheMouseWasTalkedToSince) {
    using namespace std::chrono_literals;
    test::RecordingSleeper sleeper;
    RealClock clock(1.0, &sleeper);

    clock.WaitMs(20);
    std::this_thread::sleep_for(50ms);  // the thread's work between the waits
    EXPECT_LE(TimeOf([&] { clock.ContinueWaitMs(60); }), 40ms) << "the 50 ms of work belong to the continued wait";

    clock.NoteDeviceExchange();
    EXPECT_GE(TimeOf([&] { clock.ContinueWaitMs(60); }), 60ms);

    // Another thread's wait never continues this thread's.
    clock.WaitMs(1);
    EXPECT_GE(TimeOf([&] { std::thread([&clock] { clock.ContinueWaitMs(60); }).join(); }), 60ms);
    // Only the end of each wait goes to the exact sleeper.
    for (uint64_t microseconds : sleeper.slept) EXPECT_LE(microseconds, 20000u);
}

// A run ended before its write stops waiting at once, on every thread, and
// for every wait that follows.
TEST(RealClock, StoppedWaitsReturnAtOnce) {
    using namespace std::chrono_literals;
    test::RecordingSleeper sleeper;
    RealClock clock(1.0, &sleeper);
    std::chrono::steady_clock::duration waited{};
    std::thread waiter([&] { waited = TimeOf([&] { clock.WaitMs(60000); }); });
    std::this_thread::sleep_for(50ms);
    clock.StopWaits();
    waiter.join();
    EXPECT_LT(waited, 5s);
    EXPECT_LT(TimeOf([&] { clock.WaitMs(60000); }), 1s);
    EXPECT_TRUE(sleeper.slept.empty()) << "no exact tail after the stop";
}

TEST(PlatformSleeper, NeverWaitsShortAlsoOnTwoThreadsAtOnce) {
    std::unique_ptr<Sleeper> platform = CreatePlatformSleeper();
    if (!platform) GTEST_SKIP() << "this platform sleeps with the standard library";
    auto waitsLongEnough = [&](uint64_t microseconds) {
        auto begun = std::chrono::steady_clock::now();
        platform->SleepMicroseconds(microseconds);
        return std::chrono::steady_clock::now() - begun >= std::chrono::microseconds(microseconds);
    };
    bool other = false;
    std::thread second([&] { other = waitsLongEnough(30000) && waitsLongEnough(1500); });
    EXPECT_TRUE(waitsLongEnough(20000));
    EXPECT_TRUE(waitsLongEnough(2500));
    second.join();
    EXPECT_TRUE(other);
}

}  // namespace
}  // namespace zeltar
