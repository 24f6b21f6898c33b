#pragma once
// The skinned push button: draws one of its images, chosen by its enabled
// state, by where the mouse is and by whether the keyboard focused it, and
// never its own caption (which stays its accessible name).
#include <memory>

#include "platform/win32/gui/framework/subclassed_control.h"
#include "skin/button_state.h"
#include "skin/skin_image.h"

namespace zeltar::gui {

class CKavButton : public SubclassedControl {
public:
    ~CKavButton() override;

    // Takes the four images (any may be null); no repaint.
    void SetImages(std::unique_ptr<SkinImage> normal, std::unique_ptr<SkinImage> hover,
                   std::unique_ptr<SkinImage> pressed, std::unique_ptr<SkinImage> disabled);

    void DrawItem(const DRAWITEMSTRUCT& item) override;

protected:
    void PreSubclassWindow() override;
    bool OnMessage(Message& message) override;

private:
    void OnMouseMove(Message& message);
    const SkinImage* ImageFor(ButtonFace face) const;

    std::unique_ptr<SkinImage> normal_;
    std::unique_ptr<SkinImage> hover_;
    std::unique_ptr<SkinImage> pressed_;
    std::unique_ptr<SkinImage> disabled_;
    ButtonTracker tracker_;
    bool keyboardFocus_ = false;
};

}  // namespace zeltar::gui
