#include "platform/win32/gui/skin/kav_progress_ctrl.h"

#include <commctrl.h>

#include <string>

#include "platform/win32/gui/skin/gdiplus_codec.h"
#include "skin/progress_fill.h"

namespace zeltar::gui {

CKavProgressCtrl::~CKavProgressCtrl() = default;

void CKavProgressCtrl::SetBarImages(SkinFace background, SkinFace fill) {
    background_ = std::move(background);
    fill_ = std::move(fill);
}

void CKavProgressCtrl::SetRange(int32_t minimum, int32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
    SetAccessibleValue();
}

void CKavProgressCtrl::SetValue(int32_t value) {
    value_ = value;
    // The control's own position is what screen readers read (and the
    // value given here, where the system has no proxy that reads it); it
    // repaints the bar as well.
    SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(value), 0);
    SetAccessibleValue();
    Invalidate();
}

void CKavProgressCtrl::SetAccessibleValue() {
    const int32_t span = maximum_ > minimum_ ? maximum_ - minimum_ : 1;
    const int32_t percent = (value_ - minimum_) * 100 / span;
    SetAccessibleTexts(AccessibleTexts{L"", L"", std::to_wstring(percent) + L"%"});
}

void CKavProgressCtrl::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(Handle(), &paint);
    RECT client{};
    GetClientRect(Handle(), &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    DrawStretched(dc, GdiplusOf(skin_.ImageOf(background_)), 0, 0, width, height);

    // The fill is as wide on the screen as its piece at the current scale;
    // the share shown is cut from the image drawn, at that image's own size.
    const SkinImage* fill = skin_.ImageOf(fill_);
    const int fillFullWidth = fill_.normal != nullptr ? skin_.Scale().Pixels(fill_.normal->Width()) : 0;
    const int fillWidth = ProgressFillWidth(value_, minimum_, maximum_, width, fillFullWidth);
    if (fillWidth > 0) {
        const int imageColumns = MulDiv(fillWidth, fill->Width(), fillFullWidth);
        std::unique_ptr<SkinImage> piece = CutImage(skin_.Codec(), fill, 0, 0, imageColumns, fill->Height());
        DrawStretched(dc, GdiplusOf(piece.get()), 0, 0, fillWidth, height);
    }
    EndPaint(Handle(), &paint);
}

bool CKavProgressCtrl::OnMessage(Message& message) {
    switch (message.id) {
        case WM_PAINT:
            Paint();
            message.result = 0;
            return true;
        case WM_ERASEBKGND:
            message.result = FALSE;  // the paint covers the whole client area
            return true;
        default:
            return false;
    }
}

}  // namespace zeltar::gui
