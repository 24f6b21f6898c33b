#pragma once
// Routes the pointer to the window's skinned buttons the way a system
// routes it to button windows: a button hears of a move while the pointer
// is over it or while it holds the capture to see the pointer leave; a left
// press on a button presses it and captures the pointer; the release clicks
// it only when the capture is still held and the pointer is still over it.
// After a click the button shows its normal face until the pointer next moves.
#include <vector>

#include "platform/linux/gui/skin_controls.h"

namespace zeltar::x11 {

class ButtonPointer {
public:
    explicit ButtonPointer(std::vector<SkinButton*> buttons) : buttons_(std::move(buttons)) {}

    // Move and Leave return true when a button's face changed.
    bool Move(int x, int y);
    // The pointer left the window.
    bool Leave();
    // A left press: true when it fell on a visible button (whose face then
    // changed); otherwise the press belongs to the window (a drag).
    bool Press(int x, int y);
    // A left release: the button it clicked, or null; changed tells whether
    // a face changed.
    SkinButton* Release(int x, int y, bool& changed);
    // A button was hidden: it no longer watches the pointer.
    void Hidden(SkinButton* button);

private:
    std::vector<SkinButton*> buttons_;
    SkinButton* pressed_ = nullptr;
};

}  // namespace zeltar::x11
