#pragma once
// The skinned push button: draws one of its images, chosen by its enabled
// state and by where the mouse is, and never its own caption (which stays
// its accessible name). While it has the keyboard's focus and the dialog
// shows focus cues (WM_UPDATEUISTATE without UISF_HIDEFOCUS), a ring is
// drawn over the image (focus_ring.h). Keys never reach it: the dialog
// decides them.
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

    // It has the keyboard's focus and shows the ring for it.
    bool ShowsFocusCue() const { return focused_ && !cuesHidden_; }

    void DrawItem(const DRAWITEMSTRUCT& item) override;

protected:
    void PreSubclassWindow() override;
    bool OnMessage(Message& message) override;

private:
    void OnMouseMove(Message& message);
    void OnUpdateUiState(Message& message);
    SkinFace* FaceFor(ButtonFace face);
    // The ring over the face drawn into the bitmap's pixels (0xRRGGBB, top-down rows).
    void DrawFocusRing(uint32_t* pixels, int width, int height) const;

    DpiSkin& skin_;
    SkinFace normal_;
    SkinFace hover_;
    SkinFace pressed_;
    SkinFace disabled_;
    ButtonTracker tracker_;
    bool focused_ = false;
    // As a dialog starts: no cue until the first key.
    bool cuesHidden_ = true;
};

}  // namespace zeltar::gui
