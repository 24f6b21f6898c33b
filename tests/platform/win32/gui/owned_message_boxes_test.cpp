#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "platform/win32/gui/app/owned_message_boxes.h"
#include "platform/win32/gui/app/window_ui_dispatcher.h"

namespace zeltar::gui {
namespace {

// The box of the given caption once it shows; null until then.
HWND BoxTitled(const wchar_t* caption) { return FindWindowW(L"#32770", caption); }

TEST(OwnedMessageBoxes, ShowReturnsAtOnceAndClosingRunsOnTheUiThread) {
    const std::unique_ptr<WindowUiDispatcher> ui = WindowUiDispatcher::Create();
    ASSERT_NE(ui, nullptr);
    const std::thread::id uiThread = std::this_thread::get_id();
    OwnedMessageBoxes boxes(*ui);
    bool closedOnUi = false;
    int closings = 0;
    boxes.Show(nullptr, L"Owned box test", L"Press OK", [&] {
        closedOnUi = std::this_thread::get_id() == uiThread;
        ++closings;
    });
    // The UI thread goes on while the box shows; the user presses OK.
    const DWORD deadline = GetTickCount() + 20000;
    ui->WaitOnUi([&] {
        if (HWND box = BoxTitled(L"Owned box test")) PostMessageW(box, WM_COMMAND, IDOK, 0);
        return closings > 0 || GetTickCount() > deadline;
    });
    EXPECT_EQ(closings, 1);
    EXPECT_TRUE(closedOnUi);
}

TEST(OwnedMessageBoxes, CloseAllClosesTheBoxesStillOpen) {
    const std::unique_ptr<WindowUiDispatcher> ui = WindowUiDispatcher::Create();
    ASSERT_NE(ui, nullptr);
    int closings = 0;
    {
        OwnedMessageBoxes boxes(*ui);
        boxes.Show(nullptr, L"Owned box one", L"First", [&] { ++closings; });
        boxes.Show(nullptr, L"Owned box two", L"Second", [&] { ++closings; });
        // Closed right away, whether the boxes have shown yet or not.
        boxes.CloseAll();
        EXPECT_EQ(closings, 2);
        EXPECT_EQ(BoxTitled(L"Owned box one"), nullptr);
    }
    EXPECT_EQ(closings, 2);
}

}  // namespace
}  // namespace zeltar::gui
