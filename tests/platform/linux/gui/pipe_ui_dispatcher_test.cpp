/*
 * Exercises the hand-over of tasks from a worker to the UI thread, here the test's own. A worker's
 * RunOnUi makes WakeFd readable, and the UI thread then runs the waiting tasks through RunPending,
 * or through WaitOnUi while it waits for a condition.
 */
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <thread>

#include "platform/linux/gui/pipe_ui_dispatcher.h"

namespace zeltar::x11 {
namespace {

// A result of 1 means that the one descriptor has an event; a timeout gives 0, so a timeoutMs of 0
// only looks and does not block.
bool Readable(int fd, int timeoutMs) {
    pollfd wake{fd, POLLIN, 0};
    return poll(&wake, 1, timeoutMs) == 1;
}

TEST(PipeUiDispatcher, OnTheUiThreadATaskRunsAtOnce) {
    PipeUiDispatcher ui;
    ASSERT_TRUE(ui.Usable());
    bool ran = false;
    ui.RunOnUi([&] { ran = true; });
    EXPECT_TRUE(ran);
    // Run directly, the task leaves no wake-up behind.
    EXPECT_FALSE(Readable(ui.WakeFd(), 0));
}

TEST(PipeUiDispatcher, AWorkersTaskWakesTheLoopAndRunsOnTheUiThread) {
    PipeUiDispatcher ui;
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        ui.RunOnUi([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    ASSERT_TRUE(Readable(ui.WakeFd(), 5000));
    ui.RunPending();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn, uiThread);
    // Running the tasks empties the pipe: the loop sleeps again.
    EXPECT_FALSE(Readable(ui.WakeFd(), 0));
}

TEST(PipeUiDispatcher, WaitingOnTheUiThreadKeepsRunningTheWorkersTasks) {
    PipeUiDispatcher ui;
    // Not atomic, since the tasks are to run on this thread alone.
    int calls = 0;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) ui.RunOnUi([&] { ++calls; });
        finished = true;
    });
    ui.WaitOnUi([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(calls, 20);
}

}  // namespace
}  // namespace zeltar::x11
