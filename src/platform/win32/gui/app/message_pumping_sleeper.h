#pragma once
// The start-up check runs on the UI thread, inside the dialog's
// initialisation, and its waits there include the long search for a mouse
// in its bootloader, during which the dialog is shown waiting. This sleeper
// keeps handling the thread's messages while such a wait runs, the dialog
// keys among them, so that the window paints, answers Close, Escape and
// Alt+F4, and comes forward for a second start; once the run has ended the
// check's remaining waits pass at once. Waits on other threads (the flash
// worker's) are the plain sleeper's.
#include <functional>
#include <thread>

#include "base/clock.h"

namespace zeltar::gui {

class MessagePumpingSleeper : public Sleeper {
public:
    // The creating thread is the UI thread. plain (which must outlive this)
    // makes the other threads' waits and the last fraction of the UI
    // thread's; ended tells when the run has ended.
    MessagePumpingSleeper(Sleeper& plain, std::function<bool()> ended);

    void SleepMicroseconds(uint64_t microseconds) override;

private:
    Sleeper& plain_;
    std::function<bool()> ended_;
    std::thread::id uiThread_;
};

}  // namespace zeltar::gui
