#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "platform/win32/gui/app/window_ui_dispatcher.h"

namespace zeltar::gui {
namespace {

TEST(WindowUiDispatcher, AWorkersTasksRunOnTheUiThreadWhileItWaits) {
    const std::unique_ptr<WindowUiDispatcher> ui = WindowUiDispatcher::Create();
    ASSERT_NE(ui, nullptr);
    const std::thread::id uiThread = std::this_thread::get_id();
    int onUi = 0;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            ui->RunOnUi([&] { onUi += std::this_thread::get_id() == uiThread ? 1 : 0; });
        }
        finished = true;
    });
    ui->WaitOnUi([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(onUi, 20);
}

// The dispatcher's window class, taken first by a procedure that refuses
// every window: the system then gives the dispatcher no window.
const wchar_t kDispatcherClass[] = L"ZeltarUiDispatcher";

LRESULT CALLBACK RefuseCreation(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_NCCREATE) return FALSE;
    return DefWindowProcW(window, id, wParam, lParam);
}

TEST(WindowUiDispatcher, WithoutItsWindowThereIsNoDispatcher) {
    // An earlier dispatcher of this process left the class registered.
    UnregisterClassW(kDispatcherClass, GetModuleHandleW(nullptr));
    WNDCLASSEXW refusing{};
    refusing.cbSize = sizeof(refusing);
    refusing.lpfnWndProc = &RefuseCreation;
    refusing.hInstance = GetModuleHandleW(nullptr);
    refusing.lpszClassName = kDispatcherClass;
    ASSERT_NE(RegisterClassExW(&refusing), 0);
    // A dispatcher without a window would run the worker's tasks on the
    // worker, touching the controls from two threads; there must be none.
    EXPECT_EQ(WindowUiDispatcher::Create(), nullptr);
    UnregisterClassW(kDispatcherClass, GetModuleHandleW(nullptr));
}

}  // namespace
}  // namespace zeltar::gui
