#pragma once
// The window at a screen's DPI: the layouts place every control in pixels of
// a 96-DPI screen, and every size the window uses (its own, its controls',
// its pieces' and its fonts') is carried to the screen's pixels here and
// nowhere else. A rectangle's edges are carried, not its size, so that
// controls that touch at 96 DPI still touch; each edge goes to the nearest
// pixel, halves away from zero.
#include <cstdint>

#include "base/view.h"

namespace zeltar {

constexpr int kLayoutDpi = 96;

class DpiScale {
public:
    // A DPI that is not positive (a system that gives none) is the layouts' own.
    constexpr explicit DpiScale(int dpi = kLayoutDpi) : dpi_(dpi > 0 ? dpi : kLayoutDpi) {}

    constexpr int Dpi() const { return dpi_; }

    // A length or coordinate in layout pixels, in the screen's pixels.
    constexpr int Pixels(int layoutPixels) const {
        const int64_t scaled = int64_t{layoutPixels} * dpi_;
        const int64_t half = kLayoutDpi / 2;
        return static_cast<int>((scaled >= 0 ? scaled + half : scaled - half) / kLayoutDpi);
    }

    constexpr SkinRect Rect(const SkinRect& layout) const {
        return SkinRect{Pixels(layout.left), Pixels(layout.top), Pixels(layout.right), Pixels(layout.bottom)};
    }

    // Above 96 DPI the skin's 2x set is drawn (shrunk below 192 DPI, one to
    // one at 192, enlarged above): shrinking an image of more detail keeps
    // the lettering sharper than enlarging the normal one.
    constexpr bool DrawsDetailSet() const { return dpi_ > kLayoutDpi; }

    constexpr bool operator==(const DpiScale& other) const { return dpi_ == other.dpi_; }
    constexpr bool operator!=(const DpiScale& other) const { return dpi_ != other.dpi_; }

private:
    int dpi_;
};

}  // namespace zeltar
