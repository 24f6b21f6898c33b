/*
 * Provides a clock that really blocks and one that only counts. The real one turns each wait into
 * a deadline on the steady clock, sleeps up to it in a stoppable part and an exact tail, and then
 * remembers when the wait was due to end. A later wait of the same thread can count from that
 * point unless a device exchange came in between. Stopping and pacing have a mutex each, so a stop
 * does not wait for pacing state.
 */
#include "base/clock.h"

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace zeltar {

namespace {
uint64_t SteadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

RealClock::RealClock(double timeScale, Sleeper* sleeper)
    : timeScale_(timeScale > 0 ? timeScale : 1.0), sleeper_(sleeper), startTicks_(SteadyMs()) {}

// At a time scale of 4, 10 ms become 10 * 1000 / 4 = 2500 microseconds; a fraction of a
// microsecond is cut off.
uint64_t RealClock::ScaledMicroseconds(uint32_t ms) const {
    return static_cast<uint64_t>(static_cast<double>(ms) * 1000.0 / timeScale_);
}

void RealClock::SleepFor(std::chrono::microseconds length) {
    const auto until = std::chrono::steady_clock::now() + length;
    {
        // Up to the exact tail the wait can be stopped; a condition's wait
        // may end a timer tick early or late, which the tail makes up.
        std::unique_lock<std::mutex> lock(stopMutex_);
        // A wait of 100 ms can be stopped during its first 80 ms; one of 20 ms or less goes
        // straight to the tail, which a stop no longer interrupts.
        if (length > kExactTail) stopped_.wait_until(lock, until - kExactTail, [this] { return stopping_; });
        if (stopping_) return;
    }
    // Rounded up, so that the sleeper is not asked for less than what is left.
    const auto left = std::chrono::ceil<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    if (sleeper_) {
        sleeper_->SleepMicroseconds(static_cast<uint64_t>(left.count()));
        return;
    }
    // Some runtimes' sleeps end up to a tick early; a pause the mouse needs
    // must never be short.
    do {
        std::this_thread::sleep_until(until);
    } while (std::chrono::steady_clock::now() < until);
}

void RealClock::StopWaits() {
    std::lock_guard<std::mutex> lock(stopMutex_);
    // Set under the lock, so a wait between testing the flag and blocking cannot miss the wake-up.
    // Nothing resets it.
    stopping_ = true;
    stopped_.notify_all();
}

void RealClock::EndedWaitAt(Deadline end) {
    std::lock_guard<std::mutex> hold(pacingMutex_);
    pacingThread_ = std::this_thread::get_id();
    lastEnd_ = end;
    continuable_ = true;
}

void RealClock::WaitMs(uint32_t ms) {
    const auto length = std::chrono::microseconds(ScaledMicroseconds(ms));
    const Deadline start = std::chrono::steady_clock::now();
    SleepFor(length);
    // Records the due end rather than the moment of waking, so lateness does not add up over
    // continued waits.
    EndedWaitAt(start + length);
}

void RealClock::ContinueWaitMs(uint32_t ms) {
    std::optional<Deadline> from;
    {
        std::lock_guard<std::mutex> hold(pacingMutex_);
        if (continuable_ && pacingThread_ == std::this_thread::get_id()) from = lastEnd_;
    }
    if (!from) {
        WaitMs(ms);
        return;
    }
    // If the last wait was due to end at 100 ms and drawing took until 130, a continued wait of 50
    // ends at 150 and sleeps only 20. If drawing took until 160, it does not sleep, and 150 is
    // still recorded as the end.
    const Deadline end = *from + std::chrono::microseconds(ScaledMicroseconds(ms));
    const auto left = std::chrono::ceil<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
    if (left.count() > 0) SleepFor(left);
    EndedWaitAt(end);
}

void RealClock::NoteDeviceExchange() {
    std::lock_guard<std::mutex> hold(pacingMutex_);
    continuable_ = false;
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
