/*
 * Decides which pixels a ring covers, and picks its colour by comparing the worst contrast of
 * black and of white.
 */
#include "platform/win32/gui/skin/focus_ring.h"

#include <algorithm>
#include <cmath>

namespace zeltar::gui {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// Undoes the sRGB curve for the lowest byte; the mask here lets callers pass shifted colours.
double Linear(uint32_t channel) {
    const double c = static_cast<double>(channel & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LowestContrast(uint32_t colour, const std::vector<uint32_t>& pixels) {
    // The highest possible ratio, (1 + 0.05) / (0 + 0.05). Without pixels both colours keep it,
    // and the strict comparison in FocusRingColour yields white.
    double lowest = 21.0;
    for (uint32_t pixel : pixels) lowest = std::min(lowest, ContrastRatio(colour, pixel));
    return lowest;
}

}  // namespace

// In a 10 x 10 button with inset 1 and thickness 2, row 5 is covered at x = 1, 2, 7 and 8.
bool RingBand::Covers(int x, int y, int width, int height) const {
    const int inner = inset + thickness;
    const bool insideOuter = x >= inset && y >= inset && x < width - inset && y < height - inset;
    const bool insideInner = x >= inner && y >= inner && x < width - inner && y < height - inner;
    return insideOuter && !insideInner;
}

double RelativeLuminance(uint32_t rgb) {
    return 0.2126 * Linear(rgb >> 16) + 0.7152 * Linear(rgb >> 8) + 0.0722 * Linear(rgb);
}

double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t FocusRingColour(const std::vector<uint32_t>& pixelsUnderRing) {
    return LowestContrast(kBlack, pixelsUnderRing) > LowestContrast(kWhite, pixelsUnderRing) ? kBlack : kWhite;
}

}  // namespace zeltar::gui
