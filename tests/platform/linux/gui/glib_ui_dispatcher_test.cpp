#include <gtest/gtest.h>

#include <glib.h>

#include <atomic>
#include <thread>

#include "platform/linux/gui/glib_ui_dispatcher.h"

namespace zeltar::gui {
namespace {

// A worker's hand-over runs on the thread that turns the main context, and
// the worker goes on only once its task has run there.
TEST(GlibUiDispatcher, RunsAWorkersTasksOnTheUiThreadWhileItWaits) {
    GlibUiDispatcher ui;
    const std::thread::id uiThread = std::this_thread::get_id();
    std::atomic<int> ranOnUi{0};
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            int seenBefore = ranOnUi.load();
            ui.RunOnUi([&] {
                if (std::this_thread::get_id() == uiThread) ++ranOnUi;
            });
            EXPECT_EQ(ranOnUi.load(), seenBefore + 1);
        }
        workerDone = true;
    });
    // Nothing wakes the loop when the worker ends: the wait still sees it.
    ui.WaitOnUi([&] { return workerDone.load(); });
    worker.join();
    EXPECT_EQ(ranOnUi.load(), 3);
}

TEST(GlibUiDispatcher, RunsATaskAtOnceOnTheUiThreadItself) {
    GlibUiDispatcher ui;
    bool ran = false;
    ui.RunOnUi([&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace zeltar::gui
