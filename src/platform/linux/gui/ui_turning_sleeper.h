#pragma once
// The waits of the start-up check run on the UI thread. This sleeper makes
// them turn the main context until their time is up, so that the window
// and its dialogs keep painting and answering (Close during the long
// search for a mouse in its bootloader, a second start's call to come to
// the front); once the run has ended, the check's remaining waits pass at
// once. Waits on other threads (the flash worker's) are plain sleeps.
#include <functional>
#include <thread>

#include "base/clock.h"

namespace zeltar::gui {

class UiTurningSleeper : public Sleeper {
public:
    // The creating thread is the UI thread. plain (which must outlive this)
    // makes the other threads' waits; ended tells when the run has ended.
    UiTurningSleeper(Sleeper& plain, std::function<bool()> ended);

    void SleepMicroseconds(uint64_t microseconds) override;

private:
    Sleeper& plain_;
    std::function<bool()> ended_;
    std::thread::id uiThread_;
};

}  // namespace zeltar::gui
