/*
 * Splits a wait by calling thread: the UI thread handles events until shortly before a deadline,
 * while other threads sleep plainly.
 */
#include "frontend/ui_thread_sleeper.h"

#include <utility>

namespace zeltar {

UiThreadSleeper::UiThreadSleeper(Sleeper& plain, std::function<bool()> ended)
    : plain_(plain), ended_(std::move(ended)), uiThread_(std::this_thread::get_id()) {}

void UiThreadSleeper::SleepMicroseconds(uint64_t microseconds) {
    using std::chrono::duration_cast;
    using std::chrono::steady_clock;
    if (std::this_thread::get_id() != uiThread_) {
        plain_.SleepMicroseconds(microseconds);
        return;
    }
    // Fixed once, because an event can end a slice early: with a 100 ms wait and a 16 ms tail,
    // slices fill about 84 ms.
    const steady_clock::time_point deadline = steady_clock::now() + std::chrono::microseconds(microseconds);
    const std::chrono::microseconds tail = ExactTail();
    for (;;) {
        if (ended_()) return;
        const auto left = duration_cast<std::chrono::microseconds>(deadline - steady_clock::now());
        if (left <= tail) break;
        if (!HandleUiEventsFor(left - tail)) return;
    }
    const auto left = duration_cast<std::chrono::microseconds>(deadline - steady_clock::now());
    // Handling may overrun the deadline, and a negative rest would turn into a huge unsigned wait.
    if (left.count() > 0) plain_.SleepMicroseconds(static_cast<uint64_t>(left.count()));
}

}  // namespace zeltar
