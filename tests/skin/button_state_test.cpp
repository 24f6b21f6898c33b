/*
 * Checks how a button picks its picture and how it follows the mouse. The first test runs
 * ChooseButtonFace over a table. The others drive a fresh ButtonTracker through moves, presses and
 * releases, and compare its state and the HoverActions it hands back. The tracker holds no capture
 * itself: it asks for one, and the next move tells it through the second argument whether the
 * button has it.
 */
#include <gtest/gtest.h>

#include "skin/button_state.h"

namespace zeltar {
namespace {

TEST(ButtonFaceTest, FirstMatchingImageWins) {
    // The flags stand for the normal, hover, pressed and disabled images, in that order.
    const ButtonFaces all{true, true, true, true};
    const ButtonFaces screen{true, true, true, false};  // how every screen sets its buttons
    const ButtonFaces none{};
    struct Case {
        bool disabled;
        ButtonState state;
        ButtonFaces faces;
        ButtonFace face;
    } cases[] = {
        {true, ButtonState::Hover, all, ButtonFace::Disabled},
        {true, ButtonState::Hover, screen, ButtonFace::Hover},
        {false, ButtonState::Pressed, all, ButtonFace::Pressed},
        {false, ButtonState::Normal, all, ButtonFace::Normal},
        {false, ButtonState::Hover, all, ButtonFace::Hover},
        {false, ButtonState::Pressed, {true, true, false, false}, ButtonFace::None},
        {false, ButtonState::Hover, {true, false, true, false}, ButtonFace::None},
        {false, ButtonState::Normal, none, ButtonFace::None},
    };
    for (const Case& c : cases) {
        // A disabled button without a disabled image falls through to the face of its state, so
        // the screen set gives Hover. A state without its own image gives None and not Normal,
        // even where the normal image exists.
        EXPECT_EQ(ChooseButtonFace(c.disabled, c.state, c.faces), c.face)
            << c.disabled << " " << static_cast<int>(c.state);
    }
}

TEST(ButtonTrackerTest, HoverTakesCaptureAndLeavingGivesItBack) {
    ButtonTracker button;
    HoverActions in = button.OnMouseMove(true, false);
    EXPECT_TRUE(in.takeCapture && in.notifyParent && in.repaint);
    EXPECT_EQ(button.State(), ButtonState::Hover);

    // With the capture already held, a further move inside must ask for nothing, or the button
    // would repaint and notify its parent on every mouse move.
    HoverActions still = button.OnMouseMove(true, true);
    EXPECT_FALSE(still.takeCapture || still.releaseCapture || still.repaint || still.notifyParent);
    EXPECT_EQ(button.State(), ButtonState::Hover);

    HoverActions out = button.OnMouseMove(false, true);
    EXPECT_TRUE(out.releaseCapture && out.repaint);
    EXPECT_FALSE(out.notifyParent);
    EXPECT_EQ(button.State(), ButtonState::Normal);
    EXPECT_FALSE(button.Tracking());
}

TEST(ButtonTrackerTest, AfterAClickTheNextMoveHoversAndNotifiesAgain) {
    ButtonTracker button;
    button.OnMouseMove(true, false);
    button.OnButtonDown();
    EXPECT_EQ(button.State(), ButtonState::Pressed);
    button.OnButtonUp();  // the system releases the capture with the button
    EXPECT_EQ(button.State(), ButtonState::Normal);

    // The second argument is false because the capture went with the button release. The tracker
    // must therefore treat this move as a new entry, although the mouse never left.
    HoverActions again = button.OnMouseMove(true, false);
    EXPECT_TRUE(again.takeCapture && again.notifyParent);
    EXPECT_EQ(button.State(), ButtonState::Hover);
}

TEST(ButtonTrackerTest, LeavingUnseenDarkensALitButtonAndTheNextEntryRearmsIt) {
    ButtonTracker button;
    button.OnMouseMove(true, false);
    EXPECT_TRUE(button.OnLeftUnseen());
    EXPECT_EQ(button.State(), ButtonState::Normal);
    EXPECT_FALSE(button.Tracking());
    // Losing it again, or after the tracking ended, changes nothing.
    EXPECT_FALSE(button.OnLeftUnseen());

    HoverActions again = button.OnMouseMove(true, false);
    EXPECT_TRUE(again.takeCapture && again.repaint && again.notifyParent);
    EXPECT_EQ(button.State(), ButtonState::Hover);
}

TEST(ButtonTrackerTest, LeavingUnseenWhilePressedKeepsThePress) {
    ButtonTracker button;
    button.OnMouseMove(true, false);
    button.OnButtonDown();
    // False means there is nothing to repaint: the press outranks the lost hover.
    EXPECT_FALSE(button.OnLeftUnseen());
    EXPECT_EQ(button.State(), ButtonState::Pressed);
}

TEST(ButtonTrackerTest, DraggingOffWhilePressedShowsNormal) {
    ButtonTracker button;
    button.OnMouseMove(true, false);
    button.OnButtonDown();
    HoverActions off = button.OnMouseMove(false, true);
    EXPECT_TRUE(off.releaseCapture);
    EXPECT_EQ(button.State(), ButtonState::Normal);
}

}  // namespace
}  // namespace zeltar
