#include "app/ui_dispatcher.h"

#include <chrono>

namespace zeltar {

void UiDispatcher::WaitOnUi(const std::function<bool()>& done) {
    while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

QueueDispatcher::QueueDispatcher() : uiThread_(std::this_thread::get_id()) {}

void QueueDispatcher::RunOnUi(const std::function<void()>& task) {
    if (std::this_thread::get_id() == uiThread_) {
        task();
        return;
    }
    // The pending record lives on this thread's stack until the UI thread
    // has marked it finished, which is why this call waits.
    Pending pending{&task};
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(&pending);
    changed_.notify_all();
    changed_.wait(lock, [&] { return pending.finished; });
}

void QueueDispatcher::ProcessUntil(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        while (!queue_.empty()) {
            Pending* pending = queue_.front();
            queue_.pop_front();
            lock.unlock();
            (*pending->task)();
            lock.lock();
            pending->finished = true;
            changed_.notify_all();
        }
        // done() runs without the lock: it reads state of its own, which
        // other threads may be changing under their own locks.
        const uint64_t seen = wakeups_;
        lock.unlock();
        const bool finished = done();
        lock.lock();
        if (finished) return;
        changed_.wait(lock, [&] { return !queue_.empty() || wakeups_ != seen; });
    }
}

void QueueDispatcher::Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakeups_;
    changed_.notify_all();
}

}  // namespace zeltar
