#pragma once
// Carries the flash worker's view calls over to the UI thread of the X
// window. The worker queues its task, writes one byte into a pipe and waits
// until the task has run; the UI thread polls the pipe's read end beside the
// X connection, so a task wakes the event loop (or a message box's loop) at
// once.
#include <functional>
#include <thread>

#include "app/ui_dispatcher.h"

namespace zeltar::x11 {

class PipeUiDispatcher : public UiDispatcher {
public:
    // The creating thread becomes the UI thread.
    PipeUiDispatcher();
    ~PipeUiDispatcher() override;
    PipeUiDispatcher(const PipeUiDispatcher&) = delete;
    PipeUiDispatcher& operator=(const PipeUiDispatcher&) = delete;

    // False when the system gave no pipe; nothing else works then.
    bool Usable() const { return readFd_ >= 0; }
    // Readable while tasks wait or after Wake.
    int WakeFd() const { return readFd_; }

    void RunOnUi(const std::function<void()>& task) override;
    // Runs the handed-over tasks until done() holds.
    void WaitOnUi(const std::function<bool()>& done) override;
    // UI thread: empties the pipe and runs every task queued so far.
    void RunPending();
    // Any thread: wakes the loop that polls WakeFd.
    void Wake();

private:
    std::thread::id uiThread_;
    int readFd_ = -1;
    int writeFd_ = -1;
    HandOverQueue tasks_;
};

}  // namespace zeltar::x11
