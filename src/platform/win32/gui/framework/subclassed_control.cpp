/*
 * Ties an object to an existing control window by keeping its pointer in a window property and
 * swapping in one shared window procedure. That procedure finds the object through the property,
 * offers it the message and passes on what it declines to the procedure saved at binding. The
 * binding ends with the object or with the window's WM_NCDESTROY, whichever comes first.
 */
#include "platform/win32/gui/framework/subclassed_control.h"

namespace zeltar::gui {

namespace {
const wchar_t kObjectProperty[] = L"ZeltarControlObject";
}

SubclassedControl::~SubclassedControl() { Detach(); }

bool SubclassedControl::Attach(HWND window) {
    if (window == nullptr || window_ != nullptr || FromHandle(window) != nullptr) return false;
    window_ = window;
    PreSubclassWindow();
    // The property goes in before the procedure is swapped, because Procedure finds the object
    // only through it.
    SetPropW(window, kObjectProperty, this);
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedControl::Procedure)));
    return true;
}

void SubclassedControl::Detach() {
    if (window_ == nullptr) return;
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropW(window_, kObjectProperty);
    }
    window_ = nullptr;
    previous_ = nullptr;
}

SubclassedControl* SubclassedControl::FromHandle(HWND window) {
    return static_cast<SubclassedControl*>(GetPropW(window, kObjectProperty));
}

void SubclassedControl::Invalidate(bool erase) const {
    if (window_ != nullptr) InvalidateRect(window_, nullptr, erase ? TRUE : FALSE);
}

bool SubclassedControl::IsDisabled() const {
    return (GetWindowLongW(window_, GWL_STYLE) & WS_DISABLED) != 0;
}

void SubclassedControl::Default(Message& message) {
    message.result = CallWindowProcW(previous_, window_, message.id, message.wParam, message.lParam);
}

LRESULT CALLBACK SubclassedControl::Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    SubclassedControl* self = FromHandle(window);
    if (self == nullptr) return DefWindowProcW(window, id, wParam, lParam);
    Message message{id, wParam, lParam};
    if (id == WM_NCDESTROY) {
        // The window goes: hand it back to its class before its last message.
        WNDPROC previous = self->previous_;
        // Detach clears previous_, hence the copy taken above for the last call.
        self->Detach();
        return CallWindowProcW(previous, window, id, wParam, lParam);
    }
    if (id == WM_GETOBJECT) {
        // A result of 0 falls through, so the message still reaches OnMessage and then the control
        // class.
        if (const LRESULT object = AccessibleObjectResult(window, wParam, lParam, self->accessible_)) return object;
    }
    if (self->OnMessage(message)) return message.result;
    self->Default(message);
    return message.result;
}

}  // namespace zeltar::gui
