#include "platform/win32/win32_write_hold.h"

namespace zeltar {

namespace {

// The mark a hold leaves on the window whose end of session it refuses.
const wchar_t kEndSessionRefusedProperty[] = L"ZeltarEndSessionRefused";

// The standard dialog class, which the program's main dialog has.
const wchar_t kDialogClass[] = L"#32770";

BOOL CALLBACK KeepFirstDialog(HWND window, LPARAM found) {
    wchar_t className[16] = L"";
    GetClassNameW(window, className, static_cast<int>(sizeof className / sizeof className[0]));
    if (lstrcmpW(className, kDialogClass) != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The calling thread's dialog, or none (a console program has none).
HWND DialogOfThisThread() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &KeepFirstDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

class ExecutionStateHold : public SleepShutdownHold {
public:
    ExecutionStateHold() : window_(DialogOfThisThread()) {
        SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
        if (window_ == nullptr) return;
        ShutdownBlockReasonCreate(window_, kShutdownBlockReason);
        SetPropW(window_, kEndSessionRefusedProperty, reinterpret_cast<HANDLE>(1));
    }
    ~ExecutionStateHold() override {
        if (window_ != nullptr) {
            RemovePropW(window_, kEndSessionRefusedProperty);
            ShutdownBlockReasonDestroy(window_);
        }
        SetThreadExecutionState(ES_CONTINUOUS);
    }
    ExecutionStateHold(const ExecutionStateHold&) = delete;
    ExecutionStateHold& operator=(const ExecutionStateHold&) = delete;

private:
    HWND window_;
};

}  // namespace

std::unique_ptr<SleepShutdownHold> HoldOffSleepAndShutdownOnThisThread() {
    return std::make_unique<ExecutionStateHold>();
}

bool EndSessionHeldOff(HWND window) { return GetPropW(window, kEndSessionRefusedProperty) != nullptr; }

}  // namespace zeltar
