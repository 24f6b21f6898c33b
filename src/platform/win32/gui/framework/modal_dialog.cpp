#include "platform/win32/gui/framework/modal_dialog.h"

namespace zeltar::gui {

namespace {

// Messages whose result a dialog procedure returns itself instead of
// leaving it in DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT id) {
    switch (id) {
        case WM_CHARTOITEM:
        case WM_COMPAREITEM:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_INITDIALOG:
        case WM_QUERYDRAGICON:
        case WM_VKEYTOITEM:
            return true;
        default:
            return false;
    }
}

}  // namespace

ModalDialog::ModalDialog(UINT templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

INT_PTR ModalDialog::DoModal() {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent_,
                           &ModalDialog::Procedure, reinterpret_cast<LPARAM>(this));
}

void ModalDialog::EndModal(INT_PTR result) {
    if (window_ != nullptr) EndDialog(window_, result);
}

BOOL ModalDialog::OnInitDialog() {
    DataExchange exchange(window_);
    DoDataExchange(exchange);
    return TRUE;
}

void ModalDialog::CenterWindow() {
    RECT window{};
    GetWindowRect(window_, &window);
    RECT area{};
    HWND owner = GetWindow(window_, GW_OWNER);
    if (owner != nullptr) {
        GetWindowRect(owner, &area);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int x = area.left + ((area.right - area.left) - width) / 2;
    const int y = area.top + ((area.bottom - area.top) - height) / 2;
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_INITDIALOG) {
        auto* self = reinterpret_cast<ModalDialog*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
        self->window_ = window;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return FALSE;
    const INT_PTR result = self->Dispatch(id, wParam, lParam);
    if (id == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
    }
    return result;
}

INT_PTR ModalDialog::Dispatch(UINT id, WPARAM wParam, LPARAM lParam) {
    Message message{id, wParam, lParam};
    if (OnMessage(message)) {
        if (ReturnsResultDirectly(id)) return message.result;
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, message.result);
        return TRUE;
    }
    if (id == WM_DRAWITEM) {
        // Owner-drawn controls draw themselves.
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        SubclassedControl* control = item != nullptr ? SubclassedControl::FromHandle(item->hwndItem) : nullptr;
        if (control == nullptr) return FALSE;
        control->DrawItem(*item);
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    if (id == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
        } else {
            OnCancel();
        }
        return TRUE;
    }
    return FALSE;
}

}  // namespace zeltar::gui
