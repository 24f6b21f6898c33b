/*
 * Tasks reach the UI thread through the procedure of a message-only window, which belongs to the
 * thread that called Create. RunOnUi sends the task's address there and blocks until the task has
 * returned, so the address stays valid. WaitOnUi pumps messages meanwhile, so a worker's task can
 * still run while the UI thread waits.
 */
#include "platform/win32/gui/app/window_ui_dispatcher.h"

namespace zeltar::gui {

namespace {

const wchar_t kWindowClass[] = L"ZeltarUiDispatcher";
constexpr UINT kRunTaskMessage = WM_APP + 1;
// How long a wait sleeps at most before it looks at its condition again.
constexpr DWORD kWaitPollMs = 20;

}  // namespace

std::unique_ptr<WindowUiDispatcher> WindowUiDispatcher::Create() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WindowUiDispatcher::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    // A second dispatcher of the process finds the class already there.
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return nullptr;
    return std::unique_ptr<WindowUiDispatcher>(new WindowUiDispatcher(window));
}

WindowUiDispatcher::WindowUiDispatcher(HWND window) : uiThread_(std::this_thread::get_id()), window_(window) {}

// DestroyWindow works only on the thread that created the window, so the dispatcher has to be
// destroyed on the UI thread.
WindowUiDispatcher::~WindowUiDispatcher() { DestroyWindow(window_); }

void WindowUiDispatcher::RunOnUi(const std::function<void()>& task) {
    if (std::this_thread::get_id() == uiThread_) {
        task();
        return;
    }
    SendMessageW(window_, kRunTaskMessage, 0, reinterpret_cast<LPARAM>(&task));
}

void WindowUiDispatcher::WaitOnUi(const std::function<bool()>& done) {
    bool quitSeen = false;
    int quitCode = 0;
    while (!done()) {
        // done() may turn true without any message arriving; the timeout makes sure that it is
        // asked again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitPollMs, QS_ALLINPUT);
        MSG message;
        // Sent messages, RunOnUi's among them, are delivered inside PeekMessageW and do not come
        // out in message.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // Posting the quit again here would make this inner loop meet it at once, over and
                // over, so it is kept until done() holds.
                quitSeen = true;
                quitCode = static_cast<int>(message.wParam);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // A quit request met here still belongs to the loop that waits outside.
    if (quitSeen) PostQuitMessage(quitCode);
}

LRESULT CALLBACK WindowUiDispatcher::Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == kRunTaskMessage) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    }
    return DefWindowProcW(window, id, wParam, lParam);
}

}  // namespace zeltar::gui
