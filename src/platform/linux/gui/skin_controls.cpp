#include "platform/linux/gui/skin_controls.h"

namespace zeltar::x11 {

const SkinImage* ButtonFaceImage(const SkinButton& button) {
    ButtonFaces faces;
    faces.normal = button.normal != nullptr;
    faces.hover = button.hover != nullptr;
    faces.pressed = button.pressed != nullptr;
    switch (ChooseButtonFace(false, button.tracker.State(), faces)) {
        case ButtonFace::Normal: return button.normal.get();
        case ButtonFace::Hover: return button.hover.get();
        case ButtonFace::Pressed: return button.pressed.get();
        default: return nullptr;
    }
}

}  // namespace zeltar::x11
