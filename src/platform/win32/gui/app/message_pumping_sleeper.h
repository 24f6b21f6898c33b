#pragma once
// The dialog's start-up check waits on the UI thread, inside the dialog's
// initialisation (ui_thread_sleeper.h): these waits keep handling the
// thread's messages, the dialog keys among them, so that the window
// paints, answers Close, Escape and Alt+F4, and comes forward for a second
// start.
#include "frontend/ui_thread_sleeper.h"

namespace zeltar::gui {

class MessagePumpingSleeper : public UiThreadSleeper {
public:
    using UiThreadSleeper::UiThreadSleeper;

protected:
    bool HandleUiEventsFor(std::chrono::microseconds left) override;
    std::chrono::microseconds ExactTail() const override;
};

}  // namespace zeltar::gui
