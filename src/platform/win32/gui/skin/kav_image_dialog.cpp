#include "platform/win32/gui/skin/kav_image_dialog.h"

#include "platform/win32/gui/skin/gdiplus_codec.h"

namespace zeltar::gui {

CKavImageDialog::~CKavImageDialog() = default;

void CKavImageDialog::SetBackgroundImage(const SkinImage* image) {
    Gdiplus::Image* source = GdiplusOf(image);
    if (source == nullptr) return;
    std::unique_ptr<Gdiplus::Image> copy(source->Clone());
    if (copy == nullptr || copy->GetLastStatus() != Gdiplus::Ok) return;
    const bool first = background_ == nullptr;
    background_ = std::move(copy);
    GetWindowRect(Handle(), &windowRect_);
    windowRect_.right = windowRect_.left + static_cast<LONG>(background_->GetWidth());
    windowRect_.bottom = windowRect_.top + static_cast<LONG>(background_->GetHeight());
    // The window rectangle is in screen coordinates; this dialog has no parent.
    MoveWindow(Handle(), windowRect_.left, windowRect_.top, windowRect_.right - windowRect_.left,
               windowRect_.bottom - windowRect_.top, TRUE);
    // Centred at the size it keeps, not at the template's.
    if (first) CenterWindow();
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool CKavImageDialog::OnEraseBackground(HDC dc) {
    if (background_ == nullptr) return false;
    RECT client{};
    GetClientRect(Handle(), &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    DrawStretched(memory, background_.get(), 0, 0, width, height);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return true;
}

bool CKavImageDialog::OnMessage(Message& message) {
    if (message.id == WM_ERASEBKGND) {
        if (!OnEraseBackground(reinterpret_cast<HDC>(message.wParam))) return false;
        message.result = TRUE;
        return true;
    }
    return false;
}

}  // namespace zeltar::gui
