#pragma once
// The desktop's side of the one-updater rule. The running updater owns its
// application name on the session bus; a second start calls it there, and
// the running window comes to the front, while the second start says in a
// dialog that the updater is already running. Without a session bus the
// second start only says so.
#include <gio/gio.h>

#include <functional>

namespace zeltar::gui {

class RunningInstance {
public:
    // Claims the name; onCalled runs on the UI thread each time a second start calls.
    explicit RunningInstance(std::function<void()> onCalled);
    ~RunningInstance();
    RunningInstance(const RunningInstance&) = delete;
    RunningInstance& operator=(const RunningInstance&) = delete;

private:
    GApplication* application_ = nullptr;
    std::function<void()> onCalled_;
};

// For a second start: calls the running updater to the front and says in
// a dialog, until it is closed, that the updater is already running.
void CallRunningInstance();

}  // namespace zeltar::gui
