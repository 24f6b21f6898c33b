#pragma once
// A dialog whose whole face is one image: it keeps its own copy of the
// image, takes the image's size at the window's DPI and paints it as its
// background. Its controls draw their pieces through its DPI skin.
#include <memory>
#include <string>

#include "platform/win32/gui/framework/modal_dialog.h"
#include "platform/win32/gui/skin/dpi_skin.h"
#include "skin/skin_image.h"

namespace zeltar::gui {

class CKavImageDialog : public ModalDialog {
public:
    // codec must outlive the dialog; programFolder and separator locate the skin folder.
    CKavImageDialog(UINT templateId, HWND parent, ImageCodec& codec, const std::string& programFolder,
                    char separator);
    ~CKavImageDialog() override;

    // Copies image, the whole of skin slot `slot`, as the background and
    // sizes the window to it at the window's DPI, keeping its top-left
    // corner; the first background centres the window at its size. Without
    // an image (a missing skin file, which the next cut reports) the window
    // keeps its background and size.
    void SetBackgroundImage(const SkinImage* image, int slot);

    DpiSkin& Skin() { return skin_; }

protected:
    // Takes the DPI of the monitor the window is on.
    BOOL OnInitDialog() override;
    bool OnMessage(Message& message) override;
    // Paints the background off-screen and copies it in one block; false
    // when there is no background, for the dialog's own erasing.
    bool OnEraseBackground(HDC dc);
    // The window moved to a monitor of another DPI (WM_DPICHANGED): takes
    // the new scale, and the system's suggested place at the background's
    // size at that scale (the whole suggested rectangle before there is a
    // background). The controls are the caller's to lay out again.
    void ChangeDpi(int dpi, const RECT& suggested);

private:
    // Sizes the window to the background at the current scale, its top-left corner at (left, top).
    void SizeToBackground(int left, int top);

    DpiSkin skin_;
    SkinFace background_;
};

}  // namespace zeltar::gui
