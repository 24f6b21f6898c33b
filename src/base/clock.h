#pragma once
// Every wait of the updater goes through a Clock. The waits are part of the
// mouse's protocol, so tests replace the real clock with a virtual one that
// records each wait and advances time without sleeping.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zeltar {

// How a real clock blocks its thread. The standard library's sleep serves
// unless the front end installs the platform's own, more exact one.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void SleepMicroseconds(uint64_t microseconds) = 0;
};

// The platform's sleeper, or null where the standard library's sleep is
// exact enough (defined by the platform layer, so only front ends call it).
std::unique_ptr<Sleeper> CreatePlatformSleeper();

// Installs a sleeper for every real clock while this object lives (the
// whole run), then restores the previous one and destroys it.
class SleeperForRun {
public:
    explicit SleeperForRun(std::unique_ptr<Sleeper> sleeper);
    ~SleeperForRun();
    SleeperForRun(const SleeperForRun&) = delete;
    SleeperForRun& operator=(const SleeperForRun&) = delete;

private:
    std::unique_ptr<Sleeper> sleeper_;
    Sleeper* previous_;
};

// Tells the real clocks that the calling thread has just exchanged a report
// with the mouse (or looked for it): a wait that follows may no longer be
// counted from the thread's previous wait (Clock::ContinueWaitMs).
void NoteDeviceExchange();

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
    virtual void ContinueWaitMs(uint32_t ms) { WaitMs(ms); }
    // Milliseconds since the clock was created.
    virtual uint64_t NowMs() = 0;
    // False for clocks whose waits return at once (virtual time).
    virtual bool Sleeps() const { return true; }
};

// Sleeps for real, with the installed sleeper. A time scale N above 1 runs
// N times faster: every wait is N times shorter and time passes N times as
// fast (the simulated mouse only, as --time-scale N).
class RealClock : public Clock {
public:
    explicit RealClock(double timeScale = 1.0);
    void WaitMs(uint32_t ms) override;
    void ContinueWaitMs(uint32_t ms) override;
    uint64_t NowMs() override;

private:
    uint64_t ScaledMicroseconds(uint32_t ms) const;

    double timeScale_;
    uint64_t startTicks_;
};

// Never sleeps: each wait is recorded and moves virtual time forward.
class VirtualClock : public Clock {
public:
    void WaitMs(uint32_t ms) override;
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
