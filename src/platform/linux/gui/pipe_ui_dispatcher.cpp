#include "platform/linux/gui/pipe_ui_dispatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zeltar::x11 {

namespace {
// How long WaitOnUi sleeps between looks at its condition when nothing wakes it.
constexpr int kWaitPollMs = 20;
}  // namespace

PipeUiDispatcher::PipeUiDispatcher() : uiThread_(std::this_thread::get_id()) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        readFd_ = fds[0];
        writeFd_ = fds[1];
    }
}

PipeUiDispatcher::~PipeUiDispatcher() {
    if (readFd_ >= 0) close(readFd_);
    if (writeFd_ >= 0) close(writeFd_);
}

void PipeUiDispatcher::RunOnUi(const std::function<void()>& task) {
    if (std::this_thread::get_id() == uiThread_) {
        task();
        return;
    }
    tasks_.HandOverAndWait(task, [this] { Wake(); });
}

void PipeUiDispatcher::WaitOnUi(const std::function<bool()>& done) {
    for (;;) {
        RunPending();
        if (done()) return;
        pollfd wake{readFd_, POLLIN, 0};
        poll(&wake, 1, kWaitPollMs);
    }
}

void PipeUiDispatcher::RunPending() {
    char bytes[64];
    while (read(readFd_, bytes, sizeof bytes) > 0) {
    }
    // The pipe is emptied first: a task queued meanwhile either runs now or
    // leaves its byte behind for the next poll.
    tasks_.RunAll();
}

void PipeUiDispatcher::Wake() {
    const char byte = 1;
    // A full pipe already wakes the loop; nothing is lost by a failed write.
    while (write(writeFd_, &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace zeltar::x11
