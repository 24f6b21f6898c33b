/*
 * Checks how pointer events turn into button states and clicks. Two visible buttons are handed to
 * a ButtonPointer, the tests feed it moves, presses and releases, and then read each button's
 * tracker. A click needs a press and a release on the same button without leaving it in between.
 */
#include <gtest/gtest.h>

#include "platform/linux/gui/button_pointer.h"

namespace zeltar::x11 {
namespace {

struct TwoButtons : ::testing::Test {
    SkinButton ok;
    SkinButton close;
    // Holds the addresses of the two members above, so a test can hide or inspect a button
    // directly.
    ButtonPointer pointer{{&ok, &close}};

    TwoButtons() {
        // Covers x 10 to 29 and y 10 to 19; the right and bottom edges are outside.
        ok.rect = {10, 10, 20, 10};
        ok.visible = true;
        close.rect = {50, 0, 10, 10};
        close.visible = true;
    }
};

TEST_F(TwoButtons, HoverLightsTheButtonUnderThePointerUntilItLeaves) {
    EXPECT_FALSE(pointer.Move(0, 0));
    EXPECT_TRUE(pointer.Move(15, 15));
    EXPECT_EQ(ok.tracker.State(), ButtonState::Hover);
    EXPECT_EQ(close.tracker.State(), ButtonState::Normal);
    EXPECT_FALSE(pointer.Move(29, 19));  // still inside: no change
    EXPECT_TRUE(pointer.Move(30, 19));   // the right edge is outside
    EXPECT_EQ(ok.tracker.State(), ButtonState::Normal);
    EXPECT_FALSE(ok.captured);
}

TEST_F(TwoButtons, LeavingTheWindowPutsAHoveredButtonBack) {
    pointer.Move(55, 5);
    EXPECT_TRUE(pointer.Leave());
    EXPECT_EQ(close.tracker.State(), ButtonState::Normal);
    // Nothing is lit any more, so a second Leave reports no change.
    EXPECT_FALSE(pointer.Leave());
}

TEST_F(TwoButtons, PressAndReleaseInsideClicksAndShowsNormalUntilTheNextMove) {
    pointer.Move(15, 15);
    EXPECT_TRUE(pointer.Press(15, 15));
    EXPECT_EQ(ok.tracker.State(), ButtonState::Pressed);
    // Starts as false, so Release has to set it.
    bool changed = false;
    EXPECT_EQ(pointer.Release(16, 16, changed), &ok);
    EXPECT_TRUE(changed);
    EXPECT_EQ(ok.tracker.State(), ButtonState::Normal);
    EXPECT_TRUE(pointer.Move(16, 16));
    EXPECT_EQ(ok.tracker.State(), ButtonState::Hover);
}

TEST_F(TwoButtons, MovingOffWhileHeldCancelsTheClick) {
    pointer.Press(15, 15);
    EXPECT_TRUE(pointer.Move(40, 40));
    EXPECT_EQ(ok.tracker.State(), ButtonState::Normal);
    pointer.Move(15, 15);  // back over it: only hover, the press is gone
    bool changed = false;
    EXPECT_EQ(pointer.Release(15, 15, changed), nullptr);
}

TEST_F(TwoButtons, APressOffTheButtonsOrOnAHiddenOneBelongsToTheWindow) {
    EXPECT_FALSE(pointer.Press(40, 40));
    close.visible = false;
    EXPECT_FALSE(pointer.Press(55, 5));
    // Starts as true, so Release must clear it even when no button was pressed.
    bool changed = true;
    EXPECT_EQ(pointer.Release(55, 5, changed), nullptr);
    EXPECT_FALSE(changed);
}

TEST_F(TwoButtons, AButtonHiddenWhilePressedIsNeverClicked) {
    pointer.Press(15, 15);
    ok.visible = false;
    // Ends the press, so the release below finds nothing to click.
    pointer.Hidden(&ok);
    bool changed = false;
    EXPECT_EQ(pointer.Release(15, 15, changed), nullptr);
    EXPECT_FALSE(ok.captured);
}

}  // namespace
}  // namespace zeltar::x11
