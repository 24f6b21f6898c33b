#include "platform/linux/gui/glib_ui_dispatcher.h"

#include <glib.h>

namespace zeltar::gui {

namespace {
// How often WaitOnUi looks at its condition when no event turns the loop.
constexpr unsigned kWaitPollMs = 20;
}  // namespace

GlibUiDispatcher::GlibUiDispatcher() : uiThread_(std::this_thread::get_id()) {}

void GlibUiDispatcher::RunOnUi(const std::function<void()>& task) {
    if (std::this_thread::get_id() == uiThread_) {
        task();
        return;
    }
    tasks_.HandOverAndWait(task, [this] { g_idle_add(&GlibUiDispatcher::RunQueued, this); });
}

int GlibUiDispatcher::RunQueued(void* self) {
    static_cast<GlibUiDispatcher*>(self)->tasks_.RunAll();
    return G_SOURCE_REMOVE;
}

void GlibUiDispatcher::WaitOnUi(const std::function<bool()>& done) {
    // done() may turn true on another thread without a source to wake the
    // loop: a timer makes it look again.
    const unsigned timer = g_timeout_add(kWaitPollMs, [](void*) -> int { return G_SOURCE_CONTINUE; }, nullptr);
    tasks_.RunAll();
    while (!done()) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(timer);
}

}  // namespace zeltar::gui
