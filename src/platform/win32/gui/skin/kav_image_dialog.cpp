/*
 * Keeps a dialog window the size of its background image at the current scale and paints that
 * image over the client area. The scale is set when the dialog starts and again on a DPI change,
 * before the window is sized in either case. Sizing works from the normal cut, while painting
 * takes whichever set the skin picks for the scale.
 */
#include "platform/win32/gui/skin/kav_image_dialog.h"

#include "platform/win32/gui/skin/gdiplus_codec.h"

namespace zeltar::gui {

CKavImageDialog::CKavImageDialog(UINT templateId, HWND parent, ImageCodec& codec, const std::string& programFolder,
                                 char separator)
    : ModalDialog(templateId, parent), skin_(codec, programFolder, separator) {}

CKavImageDialog::~CKavImageDialog() = default;

BOOL CKavImageDialog::OnInitDialog() {
    // Set before the base class's initialisation, so that whatever runs in it already finds the
    // window's scale.
    skin_.SetScale(DpiScale(WindowDpi(Handle())));
    return ModalDialog::OnInitDialog();
}

void CKavImageDialog::SetBackgroundImage(const SkinImage* image, int slot) {
    if (image == nullptr) return;
    std::unique_ptr<SkinImage> copy = CutImage(skin_.Codec(), image, 0, 0, image->Width(), image->Height());
    // The copy is made before anything changes, so a failed cut leaves the old background and size
    // in place.
    if (copy == nullptr) return;
    // Has to be read before background_ is replaced on the next line.
    const bool first = background_.normal == nullptr;
    background_ = SkinFace(std::move(copy), SkinPiece{slot, SkinRect{0, 0, image->Width(), image->Height()}});
    RECT window{};
    GetWindowRect(Handle(), &window);
    SizeToBackground(window.left, window.top);
    // Centred at the size it keeps, not at the template's.
    if (first) CenterWindow();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void CKavImageDialog::SizeToBackground(int left, int top) {
    const DpiScale& scale = skin_.Scale();
    // The window rectangle is in screen coordinates; this dialog has no parent.
    MoveWindow(Handle(), left, top, scale.Pixels(background_.normal->Width()),
               scale.Pixels(background_.normal->Height()), TRUE);
}

void CKavImageDialog::ChangeDpi(int dpi, const RECT& suggested) {
    skin_.SetScale(DpiScale(dpi));
    if (background_.normal != nullptr) {
        // Only the suggested corner is used; width and height come from the image.
        SizeToBackground(suggested.left, suggested.top);
    } else {
        MoveWindow(Handle(), suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, TRUE);
    }
}

bool CKavImageDialog::OnEraseBackground(HDC dc) {
    const SkinImage* image = skin_.ImageOf(background_);
    // OnMessage passes this false on, which leaves the erasing to the dialog's own handling.
    if (image == nullptr) return false;
    RECT client{};
    GetClientRect(Handle(), &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    DrawStretched(memory, GdiplusOf(image), 0, 0, width, height);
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
