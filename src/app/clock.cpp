/*
 * Implements waiting and time reading in two ways: one clock really sleeps, with waits and
 * readings scaled by one factor, the other moves a counter under a mutex and records the waits
 * asked of it.
 */
#include "app/clock.h"

#include <chrono>
#include <thread>

namespace zeltar {

namespace {
uint64_t SteadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

// Zero, a negative number or NaN becomes 1.0, because NowMs divides by the scale.
RealClock::RealClock(double timeScale) : timeScale_(timeScale > 0 ? timeScale : 1.0), startTicks_(SteadyMs()) {}

void RealClock::WaitMs(uint32_t ms) {
    auto scaled = static_cast<uint64_t>(static_cast<double>(ms) * timeScale_);
    std::this_thread::sleep_for(std::chrono::milliseconds(scaled));
}

uint64_t RealClock::NowMs() {
    auto elapsed = SteadyMs() - startTicks_;
    // Undoes the factor in WaitMs: at scale 0.1 a wait of 1000 sleeps 100 ms and reads as about
    // 1000 here.
    return static_cast<uint64_t>(static_cast<double>(elapsed) / timeScale_);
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
    // Leaves no entry in waits_, so NowMs can exceed TotalWaitMs.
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
