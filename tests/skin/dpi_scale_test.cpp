#include <gtest/gtest.h>

#include "skin/dpi_scale.h"

namespace zeltar {
namespace {

TEST(DpiScaleTest, CarriesLayoutPixelsToTheNearestScreenPixel) {
    struct Case {
        int dpi, layout, pixels;
    } cases[] = {
        // The window: 375x175 at 96, 150 % and 200 %.
        {96, 375, 375}, {96, 175, 175}, {144, 375, 563}, {144, 175, 263}, {192, 375, 750}, {192, 175, 350},
        {120, 375, 469}, {240, 175, 438},
        // Font heights, which are negative for a character height: halves go away from zero.
        {144, 11, 17}, {144, -11, -17}, {144, -12, -18}, {120, -12, -15}, {96, -12, -12},
        {144, 0, 0}, {144, 1, 2}, {144, -1, -2},
        // No DPI from the system: the layouts' own.
        {0, 375, 375}, {-144, 375, 375},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DpiScale(c.dpi).Pixels(c.layout), c.pixels) << c.dpi << " dpi, " << c.layout;
    }
}

TEST(DpiScaleTest, RectanglesThatTouchStillTouchAtEveryDpi) {
    // The progress bar over the labels' row, and the two buttons side by side.
    const SkinRect left{22, 105, 189, 121};
    const SkinRect right{189, 105, 356, 121};
    for (int dpi : {96, 120, 144, 168, 192, 288}) {
        const DpiScale scale(dpi);
        EXPECT_EQ(scale.Rect(left).right, scale.Rect(right).left) << dpi;
    }
    EXPECT_EQ(DpiScale(96).Rect(left), left);
}

TEST(DpiScaleTest, TheDetailSetIsDrawnAbove96Dpi) {
    struct Case {
        int dpi;
        bool detail;
    } cases[] = {{96, false}, {0, false}, {97, true}, {144, true}, {192, true}, {288, true}};
    for (const Case& c : cases) EXPECT_EQ(DpiScale(c.dpi).DrawsDetailSet(), c.detail) << c.dpi;
}

}  // namespace
}  // namespace zeltar
