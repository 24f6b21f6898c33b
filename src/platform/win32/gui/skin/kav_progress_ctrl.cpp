#include "platform/win32/gui/skin/kav_progress_ctrl.h"

#include <commctrl.h>

#include "platform/win32/gui/skin/gdiplus_codec.h"
#include "skin/progress_fill.h"

namespace zeltar::gui {

CKavProgressCtrl::~CKavProgressCtrl() = default;

void CKavProgressCtrl::SetBarImages(std::unique_ptr<SkinImage> background, std::unique_ptr<SkinImage> fill) {
    background_ = std::move(background);
    fill_ = std::move(fill);
}

void CKavProgressCtrl::SetRange(int32_t minimum, int32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
}

void CKavProgressCtrl::SetValue(int32_t value) {
    value_ = value;
    // The control's own position is what screen readers read; it repaints
    // the bar as well.
    SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(value), 0);
    Invalidate();
}

void CKavProgressCtrl::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(Handle(), &paint);
    RECT client{};
    GetClientRect(Handle(), &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    DrawStretched(dc, GdiplusOf(background_.get()), 0, 0, width, height);

    const int fillImageWidth = fill_ != nullptr ? fill_->Width() : 0;
    const int fillWidth = ProgressFillWidth(value_, minimum_, maximum_, width, fillImageWidth);
    if (fillWidth > 0) {
        std::unique_ptr<SkinImage> piece = CutImage(codec_, fill_.get(), 0, 0, fillWidth, fill_->Height());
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
