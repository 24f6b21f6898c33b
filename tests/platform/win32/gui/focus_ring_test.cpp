#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32/gui/skin/focus_ring.h"

namespace zeltar::gui {
namespace {

TEST(FocusRing, ContrastIsWcagsRatioOfRelativeLuminances) {
    struct Case {
        uint32_t a, b;
        double ratio;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 21.0},
        {0xFFFFFF, 0xFFFFFF, 1.0},
        {0x777777, 0xFFFFFF, 4.48},  // the grey that just misses 4.5:1
        {0x3A2F14, 0xFFFFFF, 13.15},  // the notice strip's fill under white text
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.05) << std::hex << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}

TEST(FocusRing, TheColourStandsOutAtLeastThreeToOneFromEveryPixelUnderIt) {
    const std::vector<std::vector<uint32_t>> faces = {
        {0x1E1E1E, 0x2B3A4C, 0x000000},  // a dark face: white
        {0xF0F0F0, 0xD8E4F0, 0xFFFFFF},  // a light face: black
        {0x808080},                      // mid grey: either stands out enough
        {0x3A2F14, 0x5A4A20, 0x8C7A3C},  // the skin's bronze
    };
    for (const std::vector<uint32_t>& face : faces) {
        const uint32_t colour = FocusRingColour(face);
        for (uint32_t pixel : face) EXPECT_GE(ContrastRatio(colour, pixel), 3.0) << std::hex << pixel;
    }
    EXPECT_EQ(FocusRingColour({0x101010}), 0xFFFFFFu);
    EXPECT_EQ(FocusRingColour({0xF8F8F8}), 0x000000u);
}

TEST(FocusRing, TheBandIsAnOutlineInsideTheButton) {
    const RingBand band{1, 2};
    constexpr int kWidth = 10, kHeight = 8;
    int covered = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) covered += band.Covers(x, y, kWidth, kHeight) ? 1 : 0;
    }
    // Within the one-pixel edge, two pixels wide: 8x6 less the 4x2 inside.
    EXPECT_EQ(covered, 8 * 6 - 4 * 2);
    EXPECT_FALSE(band.Covers(0, 0, kWidth, kHeight));
    EXPECT_TRUE(band.Covers(1, 1, kWidth, kHeight));
    EXPECT_TRUE(band.Covers(2, 4, kWidth, kHeight));
    EXPECT_FALSE(band.Covers(3, 3, kWidth, kHeight));
    EXPECT_TRUE(band.Covers(kWidth - 2, kHeight - 2, kWidth, kHeight));
    EXPECT_FALSE(band.Covers(kWidth - 1, 3, kWidth, kHeight));
}

}  // namespace
}  // namespace zeltar::gui
