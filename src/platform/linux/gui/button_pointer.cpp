#include "platform/linux/gui/button_pointer.h"

namespace zeltar::x11 {

bool ButtonPointer::Move(int x, int y) {
    bool changed = false;
    for (SkinButton* button : buttons_) {
        if (!button->visible) continue;
        const bool inside = button->rect.Contains(x, y);
        if (!inside && !button->captured) continue;
        const HoverActions actions = button->tracker.OnMouseMove(inside, button->captured);
        if (actions.takeCapture) button->captured = true;
        if (actions.releaseCapture) {
            button->captured = false;
            // Losing the capture ends the press: no later release clicks it.
            if (pressed_ == button) pressed_ = nullptr;
        }
        changed = changed || actions.repaint;
    }
    return changed;
}

bool ButtonPointer::Leave() {
    bool changed = false;
    for (SkinButton* button : buttons_) {
        if (!button->captured) continue;
        button->tracker.OnMouseMove(false, true);
        button->captured = false;
        changed = true;
    }
    return changed;
}

bool ButtonPointer::Press(int x, int y) {
    for (SkinButton* button : buttons_) {
        if (!button->visible || !button->rect.Contains(x, y)) continue;
        // X reports no motion when the pointer arrives by a warp or a
        // window's appearance; the button sees the pointer come first, as a
        // button window always does.
        if (!button->tracker.Tracking()) Move(x, y);
        button->tracker.OnButtonDown();
        button->captured = true;
        pressed_ = button;
        return true;
    }
    return false;
}

SkinButton* ButtonPointer::Release(int x, int y, bool& changed) {
    changed = false;
    SkinButton* button = pressed_;
    if (button == nullptr) return nullptr;
    pressed_ = nullptr;
    const bool click = button->captured && button->visible && button->rect.Contains(x, y);
    button->tracker.OnButtonUp();
    button->captured = false;
    changed = true;
    return click ? button : nullptr;
}

void ButtonPointer::Hidden(SkinButton* button) {
    button->captured = false;
    if (pressed_ == button) pressed_ = nullptr;
}

}  // namespace zeltar::x11
