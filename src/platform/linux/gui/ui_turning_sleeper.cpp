#include "platform/linux/gui/ui_turning_sleeper.h"

#include <glib.h>

#include <utility>

namespace zeltar::gui {

UiTurningSleeper::UiTurningSleeper(Sleeper& plain, std::function<bool()> ended)
    : plain_(plain), ended_(std::move(ended)), uiThread_(std::this_thread::get_id()) {}

void UiTurningSleeper::SleepMicroseconds(uint64_t microseconds) {
    if (std::this_thread::get_id() != uiThread_) {
        plain_.SleepMicroseconds(microseconds);
        return;
    }
    const int64_t deadline = g_get_monotonic_time() + static_cast<int64_t>(microseconds);
    for (;;) {
        const int64_t left = deadline - g_get_monotonic_time();
        if (left <= 0 || ended_()) return;
        // The loop sleeps until an event or the end of the wait, whichever comes first.
        GSource* timer = g_timeout_source_new(static_cast<unsigned>((left + 999) / 1000));
        g_source_set_callback(timer, [](void*) -> int { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(timer, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(timer);
        g_source_unref(timer);
    }
}

}  // namespace zeltar::gui
