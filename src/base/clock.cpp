#include "base/clock.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace zeltar {

namespace {
using Deadline = std::chrono::steady_clock::time_point;

std::atomic<Sleeper*> installedSleeper{nullptr};

// Where each thread's last real wait was due to end, for a wait that
// continues it.
struct ThreadPacing {
    Deadline lastEnd;
    bool continuable = false;
};
thread_local ThreadPacing pacing;

void SleepFor(std::chrono::microseconds length) {
    if (Sleeper* sleeper = installedSleeper.load()) {
        sleeper->SleepMicroseconds(static_cast<uint64_t>(length.count()));
    } else {
        std::this_thread::sleep_for(length);
    }
}

uint64_t SteadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

SleeperForRun::SleeperForRun(std::unique_ptr<Sleeper> sleeper)
    : sleeper_(std::move(sleeper)), previous_(installedSleeper.load()) {
    if (sleeper_) installedSleeper.store(sleeper_.get());
}

SleeperForRun::~SleeperForRun() {
    if (sleeper_) installedSleeper.store(previous_);
}

RealClock::RealClock(double timeScale) : timeScale_(timeScale > 0 ? timeScale : 1.0), startTicks_(SteadyMs()) {}

void NoteDeviceExchange() { pacing.continuable = false; }

uint64_t RealClock::ScaledMicroseconds(uint32_t ms) const {
    return static_cast<uint64_t>(static_cast<double>(ms) * 1000.0 / timeScale_);
}

void RealClock::WaitMs(uint32_t ms) {
    const auto length = std::chrono::microseconds(ScaledMicroseconds(ms));
    const Deadline start = std::chrono::steady_clock::now();
    SleepFor(length);
    pacing = {start + length, true};
}

void RealClock::ContinueWaitMs(uint32_t ms) {
    if (!pacing.continuable) {
        WaitMs(ms);
        return;
    }
    const Deadline end = pacing.lastEnd + std::chrono::microseconds(ScaledMicroseconds(ms));
    const auto left = std::chrono::ceil<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
    if (left.count() > 0) SleepFor(left);
    pacing.lastEnd = end;
}

uint64_t RealClock::NowMs() {
    auto elapsed = SteadyMs() - startTicks_;
    return static_cast<uint64_t>(static_cast<double>(elapsed) * timeScale_);
}

void VirtualClock::WaitMs(uint32_t ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    waits_.push_back(ms);
    now_ += ms;
}

uint64_t VirtualClock::NowMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

void VirtualClock::Advance(uint64_t ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ += ms;
}

std::vector<uint32_t> VirtualClock::Waits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_;
}

uint64_t VirtualClock::TotalWaitMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t total = 0;
    for (auto w : waits_) total += w;
    return total;
}

void VirtualClock::ClearWaits() {
    std::lock_guard<std::mutex> lock(mutex_);
    waits_.clear();
}

}  // namespace zeltar
