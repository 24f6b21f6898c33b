#include <gtest/gtest.h>

#include <climits>

#include "skin/progress_fill.h"

namespace zeltar {
namespace {

// The update screen's bar: client area 332 wide inside its border, images 334 wide.
constexpr int kClient = 332;
constexpr int kFill = 334;

TEST(ProgressFillTest, RevealsTheShareOfTheClientWidth) {
    struct Case {
        int32_t value, minimum, maximum;
        int width;
    } cases[] = {
        {0, 0, 100, 0},
        {2, 0, 100, 6},
        {33, 0, 100, 109},  // 0.33 as a 32-bit float
        {50, 0, 100, 166},
        {99, 0, 100, 328},
        {100, 0, 100, 332},
        {-5, 0, 100, 0},         // below the minimum: background only
        {INT_MIN, 0, 100, 0},
        {50, 50, 50, 0},         // empty range
        {60, 50, 150, 33},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressFillWidth(c.value, c.minimum, c.maximum, kClient, kFill), c.width)
            << c.value << " in " << c.minimum << ".." << c.maximum;
    }
}

TEST(ProgressFillTest, ValueAboveTheMaximumShowsTheFullBar) {
    // The flash sequence ends on 101: the fill must stay full, not vanish.
    EXPECT_EQ(ProgressFillWidth(101, 0, 100, kClient, kFill), kFill);
    EXPECT_EQ(ProgressFillWidth(INT_MAX, 0, 100, kClient, kFill), kFill);
    EXPECT_EQ(ProgressFillWidth(INT_MAX, INT_MIN, INT_MAX, kClient, kFill), kClient);
}

TEST(ProgressFillTest, NoFillImageMeansNoFill) {
    EXPECT_EQ(ProgressFillWidth(101, 0, 100, kClient, 0), 0);
    EXPECT_EQ(ProgressFillWidth(50, 0, 100, kClient, 0), 0);
}

}  // namespace
}  // namespace zeltar
