/*
 * Picks the image a button draws and turns pointer moves into actions. The first move lights the
 * button and asks for the capture, further moves inside ask for nothing, and a move outside gives
 * it back.
 */
#include "skin/button_state.h"

namespace zeltar {

ButtonFace ChooseButtonFace(bool windowDisabled, ButtonState state, const ButtonFaces& faces) {
    if (windowDisabled && faces.disabled) return ButtonFace::Disabled;
    if (state == ButtonState::Pressed && faces.pressed) return ButtonFace::Pressed;
    if (state == ButtonState::Normal && faces.normal) return ButtonFace::Normal;
    if (state == ButtonState::Hover && faces.hover) return ButtonFace::Hover;
    return ButtonFace::None;
}

HoverActions ButtonTracker::OnMouseMove(bool pointerInside, bool holdsCapture) {
    HoverActions actions;
    if (tracking_ && holdsCapture) {
        if (pointerInside) return actions;
        state_ = ButtonState::Normal;
        tracking_ = false;
        actions.repaint = true;
        actions.releaseCapture = true;
        return actions;
    }
    // Also reached when tracking_ is set but the capture is gone, so the capture is asked for
    // again.
    tracking_ = true;
    state_ = ButtonState::Hover;
    actions.takeCapture = true;
    actions.repaint = true;
    actions.notifyParent = true;
    return actions;
}

bool ButtonTracker::OnLeftUnseen() {
    // Cleared before the test, so a pressed button re-arms too.
    tracking_ = false;
    if (state_ != ButtonState::Hover) return false;
    state_ = ButtonState::Normal;
    return true;
}

}  // namespace zeltar
