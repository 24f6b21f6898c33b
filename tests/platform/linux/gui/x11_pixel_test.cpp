/*
 * Checks how a 24-bit RGB value becomes a pixel for a given screen layout. ShapeOf reduces a
 * channel mask to a shift and a bit count, Screen24 holds one such shape per channel, and PixelOf
 * uses the three to place the colour.
 */
#include <gtest/gtest.h>

#include "platform/linux/gui/x11_drawing.h"

namespace zeltar::x11 {
namespace {

Screen24 ScreenWithMasks(unsigned long red, unsigned long green, unsigned long blue) {
    Screen24 screen;
    screen.red = ShapeOf(red);
    screen.green = ShapeOf(green);
    screen.blue = ShapeOf(blue);
    return screen;
}

TEST(PixelOfTest, PlacesEachChannelWhereItsMaskSays) {
    struct Case {
        const char* visual;
        unsigned long red, green, blue;
        uint32_t rgb;
        uint32_t pixel;
    } cases[] = {
        {"x8r8g8b8", 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0x123456},
        {"x8b8g8r8", 0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x563412},
        // Ten bits a channel: the eight bits become its top bits.
        {"x2r10g10b10 white", 0x3FF00000, 0x000FFC00, 0x000003FF, 0xFFFFFF, 0x3FCFF3FC},
        {"x2r10g10b10 red", 0x3FF00000, 0x000FFC00, 0x000003FF, 0x800000, 0x20000000},
        // Five and six bits: the low bits are dropped.
        {"r5g6b5", 0xF800, 0x07E0, 0x001F, 0xFFFFFF, 0xFFFF},
        {"r5g6b5 grey", 0xF800, 0x07E0, 0x001F, 0x808080, 0x8410},
    };
    // For the r5g6b5 grey, 0x80 becomes 0x10 in five bits and 0x20 in six: 0x10 << 11 | 0x20 << 5
    // | 0x10 is 0x8410.
    for (const Case& c : cases) {
        EXPECT_EQ(PixelOf(ScreenWithMasks(c.red, c.green, c.blue), c.rgb), c.pixel) << c.visual;
    }
}

TEST(ShapeOfTest, FindsTheLowestBitAndTheWidth) {
    EXPECT_EQ(ShapeOf(0xFF0000).shift, 16);
    EXPECT_EQ(ShapeOf(0xFF0000).bits, 8);
    EXPECT_EQ(ShapeOf(0x07E0).shift, 5);
    EXPECT_EQ(ShapeOf(0x07E0).bits, 6);
    // An empty mask has no lowest bit, so only its width is checked.
    EXPECT_EQ(ShapeOf(0).bits, 0);
}

}  // namespace
}  // namespace zeltar::x11
