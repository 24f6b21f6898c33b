// The hold on sleep and shutdown on Windows: while it lives the thread keeps
// the system awake and the thread's dialog refuses the end of the session;
// once it goes, both are as they were.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "platform/win32/win32_system_services.h"
#include "platform/win32/win32_write_hold.h"

namespace zeltar {
namespace {

constexpr EXECUTION_STATE kAwake = ES_CONTINUOUS | ES_SYSTEM_REQUIRED;

// The thread's execution state, read by setting it to what it is asked to become.
EXECUTION_STATE ExecutionStateAfterSetting(EXECUTION_STATE state) { return SetThreadExecutionState(state); }

class Dialog {
public:
    Dialog()
        : window_(CreateWindowExW(0, L"#32770", L"hold test", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr)) {}
    ~Dialog() {
        if (window_ != nullptr) DestroyWindow(window_);
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    HWND Handle() const { return window_; }

private:
    HWND window_;
};

TEST(Win32WriteHold, KeepsTheSystemAwakeAndRefusesTheEndOfTheSessionWhileHeld) {
    Dialog dialog;
    ASSERT_NE(dialog.Handle(), nullptr);
    EXPECT_FALSE(EndSessionHeldOff(dialog.Handle()));
    Win32SystemServices system;
    std::string why;
    std::unique_ptr<SleepShutdownHold> hold = system.HoldOffSleepAndShutdown(why);
    ASSERT_NE(hold, nullptr);
    EXPECT_TRUE(EndSessionHeldOff(dialog.Handle()));
    EXPECT_EQ(ExecutionStateAfterSetting(kAwake), kAwake);

    hold.reset();
    EXPECT_FALSE(EndSessionHeldOff(dialog.Handle()));
    EXPECT_EQ(ExecutionStateAfterSetting(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(ES_CONTINUOUS));
}

// A console program has no dialog: the system is still kept awake.
TEST(Win32WriteHold, WithoutADialogOnlyKeepsTheSystemAwake) {
    Win32SystemServices system;
    std::string why;
    std::unique_ptr<SleepShutdownHold> hold = system.HoldOffSleepAndShutdown(why);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(ExecutionStateAfterSetting(kAwake), kAwake);
    hold.reset();
    EXPECT_EQ(ExecutionStateAfterSetting(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(ES_CONTINUOUS));
}

}  // namespace
}  // namespace zeltar
