#pragma once
// The keyboard's focus cue of the skinned buttons: a ring drawn over the
// button's face, in black or white, whichever stands out more from the
// face's pixels under it, so that it keeps at least 3:1 contrast on any
// skin (WCAG's ratio of relative luminances).
#include <cstdint>
#include <vector>

namespace zeltar::gui {

// A ring's band inside a button of width x height pixels, at a thickness
// and an inset from the edges in pixels.
struct RingBand {
    int inset = 1;
    int thickness = 2;
    // True when pixel (x, y) of the button lies on the band.
    bool Covers(int x, int y, int width, int height) const;
};

// WCAG's relative luminance of a 0xRRGGBB colour, 0 to 1.
double RelativeLuminance(uint32_t rgb);
// WCAG's contrast ratio of two colours, 1 to 21.
double ContrastRatio(uint32_t a, uint32_t b);

// Black or white: the one whose lowest contrast against the pixels is the
// higher (white without pixels).
uint32_t FocusRingColour(const std::vector<uint32_t>& pixelsUnderRing);

}  // namespace zeltar::gui
