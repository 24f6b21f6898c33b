#include "base/clock.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace zeltar {

namespace {
std::atomic<Sleeper*> installedSleeper{nullptr};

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

void RealClock::WaitMs(uint32_t ms) {
    auto microseconds = static_cast<uint64_t>(static_cast<double>(ms) * 1000.0 / timeScale_);
    if (Sleeper* sleeper = installedSleeper.load()) {
        sleeper->SleepMicroseconds(microseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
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
