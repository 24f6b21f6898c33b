#pragma once
// A sleeper that does one thing at the first wait, then passes every wait
// on. The start-up check's first wait is the program's first idle time:
// work that the first screen needs, but nothing before it, starts there
// rather than compete with the start-up for the CPU and the X connection.
#include <atomic>
#include <functional>
#include <utility>

#include "base/clock.h"

namespace zeltar::x11 {

class FirstWaitAction : public Sleeper {
public:
    // waits (which must outlive this) makes the waits; action runs once, on
    // the thread that waits first, and must return at once.
    FirstWaitAction(Sleeper& waits, std::function<void()> action) : waits_(waits), action_(std::move(action)) {}

    void SleepMicroseconds(uint64_t microseconds) override;

private:
    Sleeper& waits_;
    std::function<void()> action_;
    std::atomic<bool> done_{false};
};

}  // namespace zeltar::x11
