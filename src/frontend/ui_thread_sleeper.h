#pragma once
// The start-up check runs on a window's UI thread, and its waits there
// include the long search for a mouse in its bootloader, during which the
// window shows it waiting. A window's sleeper keeps the UI's events handled
// while such a wait runs, so that the window paints and answers Close,
// Escape and a second start's call to come forward; once the run has ended,
// the check's remaining waits pass at once. Waits on other threads (the
// flash worker's) are the plain sleeper's. Each window's toolkit supplies
// how its events are handled for a while.
#include <chrono>
#include <functional>
#include <thread>

#include "base/clock.h"

namespace zeltar {

class UiThreadSleeper : public Sleeper {
public:
    // The creating thread is the UI thread. plain (which must outlive this)
    // makes the other threads' waits and the exact tail of the UI thread's;
    // ended tells when the run has ended.
    UiThreadSleeper(Sleeper& plain, std::function<bool()> ended);

    void SleepMicroseconds(uint64_t microseconds) final;

protected:
    // Handles the UI's events until one comes or at most `left` has passed;
    // false when the UI's loop was asked to quit, which ends the wait.
    virtual bool HandleUiEventsFor(std::chrono::microseconds left) = 0;

    // The end of each wait that the plain sleeper waits instead, where the
    // toolkit's event waits end up to a timer tick late.
    virtual std::chrono::microseconds ExactTail() const { return std::chrono::microseconds(0); }

private:
    Sleeper& plain_;
    std::function<bool()> ended_;
    std::thread::id uiThread_;
};

}  // namespace zeltar
