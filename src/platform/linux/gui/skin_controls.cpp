/*
 * Picks a skinned button's current image and joins or clips rectangles, keeping no state of its
 * own.
 */
#include "platform/linux/gui/skin_controls.h"

#include <algorithm>

namespace zeltar::x11 {

// The image stays owned by the button; null comes back when the choice is none of the three faces.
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

ControlRect Union(const ControlRect& a, const ControlRect& b) {
    // An empty rectangle must not count, or its corner would stretch the result.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return ControlRect{left, top, std::max(a.x + a.width, b.x + b.width) - left,
                       std::max(a.y + a.height, b.y + b.height) - top};
}

ControlRect Intersection(const ControlRect& a, const ControlRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    // Edges that merely touch share nothing: x 0 width 10 against x 10 width 5 gives right 10,
    // left 10, so the default rectangle.
    if (right <= left || bottom <= top) return {};
    return ControlRect{left, top, right - left, bottom - top};
}

}  // namespace zeltar::x11
