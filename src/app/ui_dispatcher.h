#pragma once
// Screen switches and control updates made by the flash worker are carried
// out on the UI thread: the worker hands the work over and waits until it is
// done, while the device work and the waits stay on the worker.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zeltar {

class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;
    // Runs task on the UI thread and returns once it has run. On the UI
    // thread itself the task runs at once.
    virtual void RunOnUi(const std::function<void()>& task) = 0;
    // Called on the UI thread when it must wait for another thread (the
    // context's destructor joining the worker): keeps carrying out the tasks
    // handed over meanwhile until done() holds, so that a worker waiting in
    // RunOnUi can finish.
    virtual void WaitOnUi(const std::function<bool()>& done) = 0;
};

// The tasks that other threads hand to the UI thread. Each handing thread
// waits until the UI thread has run its task: the task lives on the handing
// thread's stack until then. The UI loop that runs the tasks is the
// dispatcher's own; wake is how a handing thread rouses it.
class HandOverQueue {
public:
    // Queues task, calls wake, and returns once RunAll has run the task.
    void HandOverAndWait(const std::function<void()>& task, const std::function<void()>& wake);
    // UI thread: runs every task queued so far, each without the lock held.
    void RunAll();

private:
    struct Pending {
        const std::function<void()>* task;
        bool finished = false;
    };
    std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<Pending*> queue_;
};

// A portable UI loop: the thread that creates it is the UI thread; other
// threads queue tasks, and the UI thread runs them in ProcessUntil.
class QueueDispatcher : public UiDispatcher {
public:
    QueueDispatcher();
    void RunOnUi(const std::function<void()>& task) override;
    void WaitOnUi(const std::function<bool()>& done) override { ProcessUntil(done); }
    // Runs queued tasks on the UI thread until done() holds (checked before
    // waiting, after each task and whenever Wake is called).
    void ProcessUntil(const std::function<bool()>& done);
    // Makes ProcessUntil look at its condition again.
    void Wake();

private:
    std::thread::id uiThread_;
    HandOverQueue tasks_;
    std::mutex mutex_;
    std::condition_variable woken_;
    uint64_t wakeups_ = 0;
};

}  // namespace zeltar
