#pragma once
// The window's start-up check waits on the UI thread (ui_thread_sleeper.h):
// these waits turn GLib's main context, so that the window and its dialogs
// keep painting and answering.
#include "frontend/ui_thread_sleeper.h"

namespace zeltar::gui {

class UiTurningSleeper : public UiThreadSleeper {
public:
    using UiThreadSleeper::UiThreadSleeper;

protected:
    bool HandleUiEventsFor(std::chrono::microseconds left) override;
};

}  // namespace zeltar::gui
