#pragma once
// Every wait of the updater goes through a Clock. The waits are part of the
// mouse's protocol, so tests replace the real clock with a virtual one that
// records each wait and advances time without sleeping.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zeltar {

// How a real clock blocks its thread. The standard library's sleep serves
// unless the front end gives the clock the platform's own, more exact one.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void SleepMicroseconds(uint64_t microseconds) = 0;
};

// The platform's sleeper, or null where the standard library's sleep is
// exact enough (defined by the platform layer, so only front ends call it).
std::unique_ptr<Sleeper> CreatePlatformSleeper();

class Clock {
public:
    virtual ~Clock() = default;
    // Blocks the calling thread for ms milliseconds (virtual clocks only advance).
    virtual void WaitMs(uint32_t ms) = 0;
    // A wait that continues the calling thread's previous one: when the
    // thread has not exchanged anything with the mouse since that wait
    // ended, it counts from that end, so what the thread did in between
    // (showing progress) is not added to the mouse's pause; otherwise it
    // is WaitMs. Meant for a wait that follows one of the same thread's.
    // Pure, like NoteDeviceExchange: a clock that wraps another must pass
    // both on, or the mouse's pause after a block is cut short.
    virtual void ContinueWaitMs(uint32_t ms) = 0;
    // The calling thread has just exchanged a report with the mouse (or
    // looked for it): a wait that follows starts afresh.
    virtual void NoteDeviceExchange() = 0;
    // The run has ended before writing the mouse: the wait under way and
    // every later one return at once. Pure, for the same reason as above.
    virtual void StopWaits() = 0;
    // Milliseconds since the clock was created.
    virtual uint64_t NowMs() = 0;
    // False for clocks whose waits return at once (virtual time).
    virtual bool Sleeps() const { return true; }
};

// Sleeps for real, with the given sleeper (which must outlive the clock),
// else with the standard library's sleep. A time scale N above 1 runs N
// times faster: every wait is N times shorter and time passes N times as
// fast (the simulated mouse only, as --time-scale N). A wait can be
// stopped: it waits on a condition until its last kExactTail, and only that
// tail goes to the sleeper, whose exactness the platform gives.
class RealClock : public Clock {
public:
    static constexpr std::chrono::milliseconds kExactTail{20};

    explicit RealClock(double timeScale = 1.0, Sleeper* sleeper = nullptr);
    void WaitMs(uint32_t ms) override;
    void ContinueWaitMs(uint32_t ms) override;
    void NoteDeviceExchange() override;
    void StopWaits() override;
    uint64_t NowMs() override;

private:
    using Deadline = std::chrono::steady_clock::time_point;

    uint64_t ScaledMicroseconds(uint32_t ms) const;
    void SleepFor(std::chrono::microseconds length);
    void EndedWaitAt(Deadline end);

    double timeScale_;
    Sleeper* sleeper_;
    uint64_t startTicks_;

    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;

    // Where the last real wait was due to end, and on which thread, for a
    // wait of that thread that continues it.
    std::mutex pacingMutex_;
    std::thread::id pacingThread_;
    Deadline lastEnd_;
    bool continuable_ = false;
};

// Never sleeps: each wait is recorded and moves virtual time forward.
class VirtualClock : public Clock {
public:
    void WaitMs(uint32_t ms) override;
    // Virtual time passes only in waits, so a continued wait is a whole one.
    void ContinueWaitMs(uint32_t ms) override { WaitMs(ms); }
    void NoteDeviceExchange() override {}
    // Its waits never block.
    void StopWaits() override {}
    uint64_t NowMs() override;
    bool Sleeps() const override { return false; }
    // Moves time forward without recording a wait (a test's own passage of time).
    void Advance(uint64_t ms);
    std::vector<uint32_t> Waits() const;
    uint64_t TotalWaitMs() const;
    void ClearWaits();

private:
    mutable std::mutex mutex_;
    uint64_t now_ = 0;
    std::vector<uint32_t> waits_;
};

}  // namespace zeltar
