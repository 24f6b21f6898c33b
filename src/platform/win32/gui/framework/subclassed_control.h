#pragma once
// A control window of a dialog template, bound to an object by subclassing:
// the object's message map sees every message first and hands the rest to
// the control class's own window procedure. Owner-drawn controls get their
// WM_DRAWITEM back from the dialog, which reflects it to DrawItem.
#include <windows.h>

#include <utility>

#include "platform/win32/gui/framework/message.h"
#include "platform/win32/gui/framework/named_client_accessible.h"

namespace zeltar::gui {

class SubclassedControl {
public:
    SubclassedControl() = default;
    virtual ~SubclassedControl();
    SubclassedControl(const SubclassedControl&) = delete;
    SubclassedControl& operator=(const SubclassedControl&) = delete;

    // Binds the object to the control window; false when the window is
    // missing or already bound.
    bool Attach(HWND window);
    HWND Handle() const { return window_; }

    // The object bound to a window, or null.
    static SubclassedControl* FromHandle(HWND window);

    virtual void DrawItem(const DRAWITEMSTRUCT& item) {}

    void Invalidate(bool erase = true) const;
    bool IsDisabled() const;

    // What screen readers get from the control beside the standard object's
    // texts (its name is its window text unless texts name it).
    void SetAccessibleTexts(AccessibleTexts texts) { accessible_ = std::move(texts); }

protected:
    // Runs before the object starts seeing messages (style changes).
    virtual void PreSubclassWindow() {}
    // True when the message is done with; false for the control's own handling.
    virtual bool OnMessage(Message& message) { return false; }
    // The control class's own handling, now; its result goes into message.
    void Default(Message& message);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);
    void Detach();

    HWND window_ = nullptr;
    WNDPROC previous_ = nullptr;
    AccessibleTexts accessible_;
};

}  // namespace zeltar::gui
