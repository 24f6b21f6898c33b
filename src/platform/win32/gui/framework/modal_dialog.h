#pragma once
// A dialog run modally from a template in the program's resources. The
// object binds the template's controls to its members (DoDataExchange),
// routes the dialog's messages through its message map, and reflects the
// owner-draw requests of bound controls back to them. Its loop is the
// thread's only one while it runs: every message passes PreTranslateMessage
// first, which takes the keys that the dialog decides itself, and the rest
// goes to the windows as usual, without the dialog manager's keyboard
// navigation (IsDialogMessage), which would move the focus on its own.
// The dialog is made hidden, whatever its template says (WS_VISIBLE): it
// shows itself once it has something to show.
#include <windows.h>

#include "platform/win32/gui/framework/message.h"
#include "platform/win32/gui/framework/subclassed_control.h"

namespace zeltar::gui {

// Binds template controls to objects by id while the dialog initialises.
class DataExchange {
public:
    explicit DataExchange(HWND dialog) : dialog_(dialog) {}
    // Subclasses control `id` with `control`; false when there is no such control.
    bool Bind(int id, SubclassedControl& control) { return control.Attach(GetDlgItem(dialog_, id)); }

private:
    HWND dialog_;
};

class ModalDialog {
public:
    ModalDialog(UINT templateId, HWND parent);
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Runs the dialog until it ends; the value given to EndModal, or -1 when
    // the dialog could not be created.
    INT_PTR DoModal();
    // The loop ends and the dialog goes once the message being handled is done.
    void EndModal(INT_PTR result);
    HWND Handle() const { return window_; }

protected:
    // The dialog exists and its controls are created; the base binds them.
    // TRUE lets the system set the initial focus.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(DataExchange& exchange) {}
    // True when the message is done with; false for the dialog's defaults.
    virtual bool OnMessage(Message& message) { return false; }
    // A message of the thread, before it is dispatched; true when it has
    // been handled here and must not be dispatched.
    virtual bool PreTranslateMessage(const MSG& message) { return false; }
    // The system's close, which the dialog defaults turn into IDCANCEL.
    virtual void OnCancel() { EndModal(IDCANCEL); }

    // Centres the window on its owner, or on the work area without one.
    void CenterWindow();

private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT id, WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    HWND parent_;
    HWND window_ = nullptr;
    bool ending_ = false;
    INT_PTR result_ = -1;
};

}  // namespace zeltar::gui
