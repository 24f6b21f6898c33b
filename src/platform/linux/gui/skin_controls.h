#pragma once
// The skinned controls of the X window as plain state: where each one is,
// whether it shows, its images and text. The window paints them into one
// frame (frame_painter.h) and feeds the buttons the pointer's events.
#include <memory>
#include <string>

#include "skin/button_state.h"
#include "skin/skin_image.h"

namespace zeltar::x11 {

struct ControlRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Right and bottom edges excluded, as a client rectangle.
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
};

// The smallest rectangle holding both (an empty one adds nothing).
ControlRect Union(const ControlRect& a, const ControlRect& b);
// What the two have in common; empty when nothing.
ControlRect Intersection(const ControlRect& a, const ControlRect& b);

struct SkinButton {
    ControlRect rect;
    bool visible = false;
    std::unique_ptr<SkinImage> normal;
    std::unique_ptr<SkinImage> hover;
    std::unique_ptr<SkinImage> pressed;
    ButtonTracker tracker;
    // The button watches the pointer leave, as a window holding the capture.
    bool captured = false;
};

struct SkinLabel {
    ControlRect rect;
    bool visible = false;
    std::unique_ptr<SkinImage> slice;
    std::string text;
    bool hasText = false;
    bool skinFont = false;  // the skin's small face instead of the initial one
};

struct SkinBar {
    ControlRect rect;
    bool visible = false;
    std::unique_ptr<SkinImage> background;
    std::unique_ptr<SkinImage> fill;
    int minimum = 0;
    int maximum = 100;
    int value = 0;
};

// The image a button shows now; null draws nothing.
const SkinImage* ButtonFaceImage(const SkinButton& button);

}  // namespace zeltar::x11
