/*
 * Checks that a label's text top is half the spare height, cut towards zero: 11 - 12 gives 0,
 * while 11 - 13 gives -1.
 */
#include <gtest/gtest.h>

#include "skin/label_text.h"

namespace zeltar {
namespace {

TEST(LabelTextTest, CentresVerticallyByTruncatingHalf) {
    struct Case {
        int labelHeight, textHeight, top;
    } cases[] = {
        {15, 11, 2}, {11, 11, 0}, {12, 11, 0}, {11, 13, -1}, {11, 12, 0}, {17, 11, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelTextTop(c.labelHeight, c.textHeight), c.top) << c.labelHeight << "/" << c.textHeight;
    }
}

}  // namespace
}  // namespace zeltar
