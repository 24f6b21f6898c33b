#include "platform/win32/gui/skin/kav_button.h"

#include <windowsx.h>

#include "platform/win32/gui/skin/gdiplus_codec.h"

namespace zeltar::gui {

namespace {

// The dialog's keys that move the focus are down while it moves: the focus
// came by keyboard, not by a press or by the dialog's own choice when it is
// activated, which show no cue.
bool FocusMovedByKeyboard() {
    for (int key : {VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
        if (GetKeyState(key) < 0) return true;
    }
    return false;
}

bool IsEnter(const MSG* key) { return key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN; }

}  // namespace

CKavButton::~CKavButton() = default;

void CKavButton::SetImages(SkinFace normal, SkinFace hover, SkinFace pressed, SkinFace disabled) {
    normal_ = std::move(normal);
    hover_ = std::move(hover);
    pressed_ = std::move(pressed);
    disabled_ = std::move(disabled);
}

void CKavButton::PreSubclassWindow() {
    // From now on the system asks the button to draw itself.
    SetWindowLongW(Handle(), GWL_STYLE, GetWindowLongW(Handle(), GWL_STYLE) | BS_OWNERDRAW);
}

SkinFace* CKavButton::FaceFor(ButtonFace face) {
    switch (face) {
        case ButtonFace::Normal: return &normal_;
        case ButtonFace::Hover: return &hover_;
        case ButtonFace::Pressed: return &pressed_;
        case ButtonFace::Disabled: return &disabled_;
        case ButtonFace::None: break;
    }
    return nullptr;
}

void CKavButton::DrawItem(const DRAWITEMSTRUCT& item) {
    const ButtonFaces faces{normal_.normal != nullptr, hover_.normal != nullptr, pressed_.normal != nullptr,
                            disabled_.normal != nullptr};
    const ButtonFace face = ChooseButtonFace(IsDisabled(), tracker_.State(), faces);
    SkinFace* chosen = FaceFor(WithKeyboardFocusCue(face, keyboardFocus_, faces));
    const SkinImage* image = chosen != nullptr ? skin_.ImageOf(*chosen) : nullptr;
    DrawStretched(item.hDC, GdiplusOf(image), 0, 0, item.rcItem.right - item.rcItem.left,
                  item.rcItem.bottom - item.rcItem.top);
}

void CKavButton::OnMouseMove(Message& message) {
    Default(message);
    RECT client{};
    GetClientRect(Handle(), &client);
    const POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    const HoverActions actions = tracker_.OnMouseMove(PtInRect(&client, point) != FALSE, GetCapture() == Handle());
    if (actions.takeCapture) {
        SetCapture(Handle());
        // Armed again on every entry: the system reports the leave even when
        // no move outside the window reaches the button.
        TRACKMOUSEEVENT leave{static_cast<DWORD>(sizeof(TRACKMOUSEEVENT)), TME_LEAVE, Handle(), 0};
        TrackMouseEvent(&leave);
    }
    if (actions.repaint) Invalidate();
    if (actions.releaseCapture) ReleaseCapture();
    if (actions.notifyParent) {
        // The hover notice: the dialog knows it is no system command.
        SendMessageW(GetParent(Handle()), WM_SYSCOMMAND, static_cast<WPARAM>(GetDlgCtrlID(Handle())), 0);
    }
}

bool CKavButton::OnMessage(Message& message) {
    switch (message.id) {
        case WM_ERASEBKGND:
            message.result = TRUE;
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            keyboardFocus_ = message.id == WM_SETFOCUS && FocusMovedByKeyboard();
            Default(message);
            Invalidate();
            return true;
        case WM_GETDLGCODE:
            // A button, never a push button, so the dialog does not make a
            // focused button its default; and Enter comes here, where it
            // keeps the dialog's meaning (close) instead of pressing the
            // focused button: a stray Enter never starts a write. Space
            // still presses the focused button.
            message.result = DLGC_BUTTON | (IsEnter(reinterpret_cast<const MSG*>(message.lParam)) ? DLGC_WANTMESSAGE : 0);
            return true;
        case WM_KEYDOWN:
            if (message.wParam != VK_RETURN) return false;
            SendMessageW(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            message.result = 0;
            return true;
        case WM_CHAR:
            // The Enter's character, after its key was taken above.
            if (message.wParam != L'\r') return false;
            message.result = 0;
            return true;
        case WM_LBUTTONDOWN:
            Default(message);
            tracker_.OnButtonDown();
            Invalidate();
            return true;
        case WM_LBUTTONUP:
            Default(message);
            tracker_.OnButtonUp();
            Invalidate();
            return true;
        case WM_MOUSEMOVE:
            OnMouseMove(message);
            return true;
        case WM_CAPTURECHANGED:
            Default(message);
            if (tracker_.OnLeftUnseen()) Invalidate();
            return true;
        case WM_MOUSELEAVE:
            Default(message);
            if (tracker_.OnLeftUnseen()) {
                Invalidate();
                if (GetCapture() == Handle()) ReleaseCapture();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace zeltar::gui
