#pragma once
// A dialog whose whole face is one image: it keeps its own copy of the
// image, takes the image's size and paints it as its background.
#include <memory>

#include "platform/win32/gui/framework/modal_dialog.h"
#include "platform/win32/gui/skin/gdiplus_include.h"
#include "skin/skin_image.h"

namespace zeltar::gui {

class CKavImageDialog : public ModalDialog {
public:
    CKavImageDialog(UINT templateId, HWND parent) : ModalDialog(templateId, parent) {}
    ~CKavImageDialog() override;

    // Copies image as the background and sizes the window to it, keeping its
    // top-left corner; the first background centres the window at its size. Without an image (a missing skin file, which the next
    // cut reports) the window keeps its background and size.
    void SetBackgroundImage(const SkinImage* image);

protected:
    bool OnMessage(Message& message) override;
    // Paints the background off-screen and copies it in one block; false
    // when there is no background, for the dialog's own erasing.
    bool OnEraseBackground(HDC dc);

private:
    std::unique_ptr<Gdiplus::Image> background_;
    RECT windowRect_{};
};

}  // namespace zeltar::gui
