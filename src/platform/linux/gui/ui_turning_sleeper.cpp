#include "platform/linux/gui/ui_turning_sleeper.h"

#include <glib.h>

namespace zeltar::gui {

bool UiTurningSleeper::HandleUiEventsFor(std::chrono::microseconds left) {
    // The loop sleeps until an event or the end of the wait, whichever comes first.
    GSource* timer = g_timeout_source_new(static_cast<unsigned>((left.count() + 999) / 1000));
    g_source_set_callback(timer, [](void*) -> int { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(timer, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    return true;
}

}  // namespace zeltar::gui
