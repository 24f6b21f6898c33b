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

TEST(RealClock, AContinuedWaitCountsFromThePreviousWaitUnlessTheMouseWasTalkedToSince) {
    using namespace std::chrono_literals;
    test::RecordingSleeper sleeper;
    std::vector<uint64_t>& slept = sleeper.slept;
    RealClock clock(1.0, &sleeper);

    const auto begun = std::chrono::steady_clock::now();
    clock.WaitMs(20);
    std::this_thread::sleep_for(50ms);  // the thread's work between the waits
    clock.ContinueWaitMs(60);
    EXPECT_GE(std::chrono::steady_clock::now() - begun, 80ms);
    ASSERT_FALSE(slept.empty());
    uint64_t continued = 0;
    for (size_t i = 1; i < slept.size(); ++i) continued += slept[i];
    EXPECT_LE(continued, 10000u) << "the 50 ms of work belong to the continued wait";

    clock.NoteDeviceExchange();
    slept.clear();
    clock.ContinueWaitMs(60);
    EXPECT_EQ(slept, (std::vector<uint64_t>{60000}));

    // Another thread's wait never continues this thread's.
    clock.WaitMs(1);
    slept.clear();
    std::thread([&clock] { clock.ContinueWaitMs(60); }).join();
    EXPECT_EQ(slept, (std::vector<uint64_t>{60000}));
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
