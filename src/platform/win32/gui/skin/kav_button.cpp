/*
 * Paints a button from one of four images and follows the mouse, focus and cue messages that
 * decide how it looks. Message handlers update the tracker and the two focus flags, then
 * invalidate the window; DrawItem later reads that state to choose a face and, where the cue
 * shows, composes face and ring off-screen. Most handlers run the control's own handling first
 * through Default, so that the button still behaves as a standard one.
 */
#include "platform/win32/gui/skin/kav_button.h"

#include <windowsx.h>

#include <vector>

#include "platform/win32/gui/skin/focus_ring.h"
#include "platform/win32/gui/skin/gdiplus_codec.h"

namespace zeltar::gui {

namespace {

// The ring at 96 DPI: two pixels wide, one pixel in from the button's edge.
constexpr RingBand kRingAt96Dpi{1, 2};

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

// Hands out the member itself, because ImageOf takes a face it can change: the 2x piece is read
// when first drawn. ButtonFace::None gives null, and DrawItem then has no image to draw.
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
    const int width = item.rcItem.right - item.rcItem.left;
    const int height = item.rcItem.bottom - item.rcItem.top;
    // Only the normal cuts decide which faces exist, since ImageOf gives null without one,
    // whatever the 2x set holds.
    const ButtonFaces faces{normal_.normal != nullptr, hover_.normal != nullptr, pressed_.normal != nullptr,
                            disabled_.normal != nullptr};
    SkinFace* chosen = FaceFor(ChooseButtonFace(IsDisabled(), tracker_.State(), faces));
    const SkinImage* image = chosen != nullptr ? skin_.ImageOf(*chosen) : nullptr;
    // Without a ring no pixels have to be read back, so the image goes straight to the button's
    // own device context.
    if (!ShowsFocusCue() || width <= 0 || height <= 0) {
        DrawStretched(item.hDC, GdiplusOf(image), 0, 0, width, height);
        return;
    }
    // The face goes into a bitmap of our own first: the ring's colour
    // depends on the pixels it covers.
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top-down rows
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(item.hDC, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Without the bitmap the face is still drawn, only without its ring.
    if (bitmap == nullptr || bits == nullptr) {
        DrawStretched(item.hDC, GdiplusOf(image), 0, 0, width, height);
        return;
    }
    HDC memory = CreateCompatibleDC(item.hDC);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    DrawStretched(memory, GdiplusOf(image), 0, 0, width, height);
    // GDI may still hold batched drawing. The bits must be complete before DrawFocusRing reads
    // them and writes over them directly.
    GdiFlush();
    DrawFocusRing(static_cast<uint32_t*>(bits), width, height);
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap has to be out of the device context before it can be deleted, so the earlier
    // object is selected back first.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

// Works in two passes over the same band: the first gathers the covered pixels, the second paints
// them. One colour serves the whole ring, so it can be chosen only once all the covered pixels are
// known and before any of them is overwritten.
void CKavButton::DrawFocusRing(uint32_t* pixels, int width, int height) const {
    const DpiScale& scale = skin_.Scale();
    const RingBand band{scale.Pixels(kRingAt96Dpi.inset), scale.Pixels(kRingAt96Dpi.thickness)};
    std::vector<uint32_t> under;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The top byte of a 32-bit BI_RGB pixel is no part of its colour, so it is masked off.
            if (band.Covers(x, y, width, height)) under.push_back(pixels[y * width + x] & 0xFFFFFF);
        }
    }
    const uint32_t colour = FocusRingColour(under);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (band.Covers(x, y, width, height)) pixels[y * width + x] = colour;
        }
    }
}

void CKavButton::OnUpdateUiState(Message& message) {
    // Kept here as well as by the system: the button draws from it.
    const bool before = cuesHidden_;
    // The high word holds the flags and the low word the action. An update that concerns only
    // UISF_HIDEACCEL leaves the ring as it is, and so does UIS_INITIALIZE, which matches neither
    // action below.
    if ((HIWORD(message.wParam) & UISF_HIDEFOCUS) != 0) {
        if (LOWORD(message.wParam) == UIS_SET) cuesHidden_ = true;
        if (LOWORD(message.wParam) == UIS_CLEAR) cuesHidden_ = false;
    }
    Default(message);
    if (cuesHidden_ != before) Invalidate();
}

void CKavButton::OnMouseMove(Message& message) {
    Default(message);
    RECT client{};
    GetClientRect(Handle(), &client);
    // The coordinates are signed: under capture the mouse can be left of or above the client area,
    // where x = -5 must not be read as 65531.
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
            // Reports the background as erased without painting it, so that nothing flashes up
            // before DrawItem paints the face.
            message.result = TRUE;
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Set before Default runs, so that a drawing made during the focus change already sees
            // the new state.
            focused_ = message.id == WM_SETFOCUS;
            Default(message);
            Invalidate();
            return true;
        case WM_UPDATEUISTATE:
            OnUpdateUiState(message);
            return true;
        case WM_LBUTTONDOWN:
            Default(message);
            tracker_.OnButtonDown();
            Invalidate();
            return true;
        case WM_LBUTTONUP:
            // The standard button gives up the capture in here, which brings WM_CAPTURECHANGED
            // into this method before the tracker hears of the release.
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
                // Checked first so as not to take the capture from another window. ReleaseCapture
                // sends WM_CAPTURECHANGED, so this method is entered again from here.
                if (GetCapture() == Handle()) ReleaseCapture();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace zeltar::gui
