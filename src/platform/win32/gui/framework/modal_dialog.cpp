/*
 * Runs a dialog modally with a message loop of its own. DoModal makes the window from a hidden
 * copy of the template, and WM_INITDIALOG ties the window to its object through GWLP_USERDATA.
 * From then on Procedure passes messages to Dispatch, which asks OnMessage first and falls back to
 * owner drawing and the cancel command. EndModal stores the result and sets ending_; the loop sees
 * the flag after the current message, and DoModal then destroys the window.
 */
#include "platform/win32/gui/framework/modal_dialog.h"

#include <cstring>
#include <vector>

namespace zeltar::gui {

namespace {

// A copy of the dialog template, DWORD-aligned as the system reads it,
// without WS_VISIBLE; empty when the resource is missing.
std::vector<DWORD> HiddenTemplate(UINT templateId) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5));  // RT_DIALOG
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    const DWORD size = found != nullptr ? SizeofResource(module, found) : 0;
    if (data == nullptr || size < sizeof(DLGTEMPLATE)) return {};
    // Rounds up to whole DWORDs: 30 bytes give (30 + 3) / 4 = 8 DWORDs, and the two spare bytes
    // stay zero.
    std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    std::memcpy(copy.data(), data, size);
    // The extended form begins with its version (1) and 0xFFFF, and keeps
    // its style after a help id and the extended style.
    WORD head[2];
    std::memcpy(head, copy.data(), sizeof head);
    // In the extended form 2 + 2 bytes of version and signature, 4 of help id and 4 of extended
    // style put the style at 12; the plain form starts with it. The size check above covers both,
    // as a DLGTEMPLATE has 18 bytes and the style ends at 16 at the latest.
    const size_t styleOffset = head[0] == 1 && head[1] == 0xFFFF ? 12 : 0;
    DWORD style = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(copy.data());
    std::memcpy(&style, bytes + styleOffset, sizeof style);
    style &= ~static_cast<DWORD>(WS_VISIBLE);
    std::memcpy(bytes + styleOffset, &style, sizeof style);
    return copy;
}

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
    ending_ = false;
    result_ = -1;
    const std::vector<DWORD> hidden = HiddenTemplate(templateId_);
    if (hidden.empty()) return -1;
    if (parent_ != nullptr) EnableWindow(parent_, FALSE);
    // WM_INITDIALOG is handled inside this call, so OnInitDialog may already have called EndModal;
    // the loop below is then not entered.
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                             reinterpret_cast<const DLGTEMPLATE*>(hidden.data()), parent_,
                                             &ModalDialog::Procedure, reinterpret_cast<LPARAM>(this));
    MSG message;
    while (dialog != nullptr && !ending_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // A quit request belongs to the loop outside, after the dialog.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (PreTranslateMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The parent is enabled before the dialog goes: while it is disabled the system cannot
    // activate it and would bring another window to the front.
    if (parent_ != nullptr) EnableWindow(parent_, TRUE);
    if (dialog != nullptr && IsWindow(dialog)) DestroyWindow(dialog);
    return result_;
}

void ModalDialog::EndModal(INT_PTR result) {
    result_ = result;
    ending_ = true;
    // Wakes the loop, which may be waiting for a message.
    if (window_ != nullptr) PostMessageW(window_, WM_NULL, 0, 0);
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
    // With a work area from 0 to 1920 and a window 400 wide, x = 0 + (1920 - 400) / 2 = 760.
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
    // Some messages, WM_SETFONT for one, arrive before WM_INITDIALOG, when no object is tied to
    // the window yet.
    if (self == nullptr) return FALSE;
    const INT_PTR result = self->Dispatch(id, wParam, lParam);
    // This is the window's last message. window_ is cleared after Dispatch, which still uses the
    // handle; from then on EndModal no longer posts to it.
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
    // The notification code is not looked at, so a click on a control with the id IDCANCEL ends up
    // here as well unless OnMessage takes it.
    if (id == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

}  // namespace zeltar::gui
