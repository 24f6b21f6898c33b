#pragma once
// The skinned push button: draws one of its images, chosen by its enabled
// state, by where the mouse is and by whether the keyboard focused it, and
// never its own caption (which stays its accessible name).
#include "platform/win32/gui/framework/subclassed_control.h"
#include "platform/win32/gui/skin/dpi_skin.h"
#include "skin/button_state.h"

namespace zeltar::gui {

class CKavButton : public SubclassedControl {
public:
    // The faces are drawn through skin, at its scale.
    explicit CKavButton(DpiSkin& skin) : skin_(skin) {}
    ~CKavButton() override;

    // Takes the four faces (any may have no image); no repaint.
    void SetImages(SkinFace normal, SkinFace hover, SkinFace pressed, SkinFace disabled);

    void DrawItem(const DRAWITEMSTRUCT& item) override;

protected:
    void PreSubclassWindow() override;
    bool OnMessage(Message& message) override;

private:
    void OnMouseMove(Message& message);
    SkinFace* FaceFor(ButtonFace face);

    DpiSkin& skin_;
    SkinFace normal_;
    SkinFace hover_;
    SkinFace pressed_;
    SkinFace disabled_;
    ButtonTracker tracker_;
    bool keyboardFocus_ = false;
};

}  // namespace zeltar::gui
