#pragma once
// Carries the flash worker's view calls over to the UI thread: the worker
// sends a private message to a message-only window of the UI thread and
// waits until it has been handled; the UI thread runs it from whichever
// message loop it is in (the dialog's, a message box's, the move loop).
// The window is the dispatcher's own, so it outlives the dialog.
#include <windows.h>

#include <functional>
#include <memory>
#include <thread>

#include "app/ui_dispatcher.h"

namespace zeltar::gui {

class WindowUiDispatcher : public UiDispatcher {
public:
    // Made on the UI thread, which it then serves. Null when the system
    // gives no message window: no task could then reach the UI thread, and
    // running it on the worker instead would touch the controls from two
    // threads, so the run must not start.
    static std::unique_ptr<WindowUiDispatcher> Create();
    ~WindowUiDispatcher() override;
    WindowUiDispatcher(const WindowUiDispatcher&) = delete;
    WindowUiDispatcher& operator=(const WindowUiDispatcher&) = delete;

    void RunOnUi(const std::function<void()>& task) override;
    // Keeps handling messages, the worker's tasks among them, until done().
    void WaitOnUi(const std::function<bool()>& done) override;

private:
    explicit WindowUiDispatcher(HWND window);
    static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);

    std::thread::id uiThread_;
    HWND window_;
};

}  // namespace zeltar::gui
