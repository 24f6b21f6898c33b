#include "platform/win32/gui/app/message_pumping_sleeper.h"

#include <windows.h>

namespace zeltar::gui {

namespace {

// The dialog manager's class: its windows take their keys (Tab, Enter,
// Escape) through IsDialogMessage, as in the dialog's own loop.
bool IsDialog(HWND window) {
    wchar_t name[16] = L"";
    return window != nullptr && GetClassNameW(window, name, 16) > 0 && lstrcmpW(name, L"#32770") == 0;
}

// Handles the messages waiting; false when a quit request came, which is
// posted again for the loop that waits outside.
bool HandleWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (IsDialog(root) && IsDialogMessageW(root, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

}  // namespace

bool MessagePumpingSleeper::HandleUiEventsFor(std::chrono::microseconds left) {
    const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(waitMs), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return woke != WAIT_OBJECT_0 || HandleWaitingMessages();
}

// The system's message waits end on its timer's tick, up to a tick late:
// they stop this short of the deadline, and the plain sleeper waits the rest
// exactly.
std::chrono::microseconds MessagePumpingSleeper::ExactTail() const { return std::chrono::milliseconds(16); }

}  // namespace zeltar::gui
