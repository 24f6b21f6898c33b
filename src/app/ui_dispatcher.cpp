#include "app/ui_dispatcher.h"

namespace zeltar {

void HandOverQueue::HandOverAndWait(const std::function<void()>& task, const std::function<void()>& wake) {
    Pending pending{&task};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(&pending);
    }
    // Woken after the task is queued, the loop cannot miss it.
    wake();
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return pending.finished; });
}

void HandOverQueue::RunAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!queue_.empty()) {
        Pending* pending = queue_.front();
        queue_.pop_front();
        lock.unlock();
        (*pending->task)();
        lock.lock();
        pending->finished = true;
        finished_.notify_all();
    }
}

QueueDispatcher::QueueDispatcher() : uiThread_(std::this_thread::get_id()) {}

void QueueDispatcher::RunOnUi(const std::function<void()>& task) {
    if (std::this_thread::get_id() == uiThread_) {
        task();
        return;
    }
    tasks_.HandOverAndWait(task, [this] { Wake(); });
}

void QueueDispatcher::ProcessUntil(const std::function<bool()>& done) {
    for (;;) {
        // Read before the tasks run: a wake-up after this point, for a task
        // queued too late for RunAll, ends the wait below at once.
        uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen = wakeups_;
        }
        tasks_.RunAll();
        // done() runs without a lock: it reads state of its own, which other
        // threads may be changing under their own locks.
        if (done()) return;
        std::unique_lock<std::mutex> lock(mutex_);
        woken_.wait(lock, [&] { return wakeups_ != seen; });
    }
}

void QueueDispatcher::Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakeups_;
    woken_.notify_all();
}

}  // namespace zeltar
