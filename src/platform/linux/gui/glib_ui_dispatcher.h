#pragma once
// Carries the run's view calls over to the UI thread of the GTK window.
// The run's thread queues its task, adds an idle source to the UI thread's
// main context and waits until the task has run; the window's main loop,
// the only one, runs it at its next turn.
#include <functional>
#include <thread>

#include "app/ui_dispatcher.h"

namespace zeltar::gui {

class GlibUiDispatcher : public UiDispatcher {
public:
    // The creating thread becomes the UI thread; it runs GLib's default main context.
    GlibUiDispatcher();

    void RunOnUi(const std::function<void()>& task) override;
    // Turns the main context until done() holds.
    void WaitOnUi(const std::function<bool()>& done) override;

private:
    static int RunQueued(void* self);

    std::thread::id uiThread_;
    HandOverQueue tasks_;
};

}  // namespace zeltar::gui
