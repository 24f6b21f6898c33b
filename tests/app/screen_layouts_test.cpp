// The screen layouts, run against a recording view.
#include "app/screen_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "skin/skin_files.h"
#include "support/recording_view.h"

namespace zeltar {
namespace {

using test::ControlState;
using test::RecordingView;

// The numbers run upward because the last test compares the screens begun over kAllScreens with
// this list as a whole, so order and duplicates count. 8 is left out: that test expects no layout
// for it.
const std::vector<int> kScreens = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11};
// The loops below check just the controls named here, so a new control has to be added before its
// visibility, images and call order are tested.
const std::vector<ControlId> kControls = {ControlId::Close,           ControlId::Ok,          ControlId::Cancel,
                                          ControlId::Progress,        ControlId::ConfiguredLabel,
                                          ControlId::DeviceLabel,     ControlId::FileLabel};

// The texts stand in the order configured, device, file. The device version differs from the other
// two, so a device label that took one of their texts would show up as 3.08 instead of 3.04.
const ScreenTexts kTexts{"3.08", "3.04", "3.08"};

// The tables below name screens by their numbers.
ScreenId Screen(int number) { return static_cast<ScreenId>(number); }

// Each call starts with a fresh view, so the list holds the calls of this one layout and nothing
// from an earlier screen.
std::vector<std::string> LayOut(int screen) {
    RecordingView view;
    LayOutScreen(view, Screen(screen), kTexts);
    return view.Calls();
}

// The whole list is compared, so an added, missing or reordered call fails. "move" gives x, y,
// width and height, while "images" and "slice" give left, top, right and bottom: Ok at 256,151
// with size 55 by 23 reads its piece up to 256+55=311 and 151+23=174. The three image entries of a
// button use slot 13, the Normal background, then 14, then 13 again.
TEST(ScreenLayouts, Screen05FollowsTheFamilyStepByStep) {
    const std::vector<std::string> expected = {
        "begin 5",
        "background 13",
        "move Ok 256,151,55,23",
        "images Ok 13:256,151,311,174 14:256,151,311,174 13:256,151,311,174",
        "show Ok",
        "move Cancel 318,151,55,23",
        "images Cancel 13:318,151,373,174 14:318,151,373,174 13:318,151,373,174",
        "show Cancel",
        "move Close 348,0,27,23",
        "images Close 13:348,0,375,23 14:348,0,375,23 13:348,0,375,23",
        "show Close",
        "show ConfiguredLabel",
        "move ConfiguredLabel 240,5,50,15",
        "slice ConfiguredLabel 13:240,5,290,20",
        "font ConfiguredLabel",
        "text ConfiguredLabel 3.08",
        "show DeviceLabel",
        "move DeviceLabel 111,77,26,11",
        "slice DeviceLabel 13:111,77,137,88",
        "font DeviceLabel",
        "text DeviceLabel 3.04",
        "show FileLabel",
        "move FileLabel 218,77,24,11",
        "slice FileLabel 13:218,77,242,88",
        "font FileLabel",
        "text FileLabel 3.08",
        "hide Progress",
    };
    EXPECT_EQ(LayOut(5), expected);
}

// Which controls each screen leaves visible: its buttons, its labels and
// the bar of screen 10. Every other control is hidden.
struct Visibility {
    int screen;
    // Controls missing from the set must end up hidden, so the table tests both directions.
    std::set<ControlId> visible;
};

TEST(ScreenLayouts, EachScreenShowsItsControlsAndHidesTheRest) {
    using C = ControlId;
    const std::vector<Visibility> table = {
        {1, {C::Ok, C::Close, C::ConfiguredLabel}},
        {2, {C::Ok, C::Close, C::ConfiguredLabel}},
        {3, {C::Ok, C::Close, C::ConfiguredLabel, C::DeviceLabel}},
        {4, {C::Ok, C::Cancel, C::Close, C::ConfiguredLabel, C::DeviceLabel, C::FileLabel}},
        {5, {C::Ok, C::Cancel, C::Close, C::ConfiguredLabel, C::DeviceLabel, C::FileLabel}},
        {6, {C::Ok, C::Close, C::ConfiguredLabel}},
        {7, {C::Close, C::ConfiguredLabel}},
        {9, {C::Ok, C::Close, C::ConfiguredLabel, C::DeviceLabel}},
        {10, {C::ConfiguredLabel, C::Progress}},
        {11, {C::Ok, C::ConfiguredLabel}},
    };
    for (const Visibility& row : table) {
        RecordingView view;
        // Start from a view where everything is visible, so that a missing
        // hide shows up.
        for (ControlId id : kControls) view.ShowControl(id, true);
        LayOutScreen(view, Screen(row.screen), kTexts);
        // The background pins the slot numbering as well: the tests here expect slot 13 for screen
        // 5, 25 for screen 9 and 28 for screen 10, a step of three for each screen number.
        EXPECT_EQ(view.Background(), SkinSlot(row.screen, SkinState::Normal)) << "screen " << row.screen;
        for (ControlId id : kControls) {
            EXPECT_EQ(view.Control(id).visible, row.visible.count(id) == 1)
                << "screen " << row.screen << " control " << test::ControlName(id);
        }
    }
}

// The slice is cut from x 240 but the label is placed at 243, three to the right. On screen 05 the
// same label has one x for both, so the position must not be derived from the slice rectangle
// here.
TEST(ScreenLayouts, Screen03LabelStandsRightOfItsSlice) {
    RecordingView view;
    LayOutScreen(view, Screen(3), kTexts);
    const ControlState label = view.Control(ControlId::ConfiguredLabel);
    EXPECT_EQ(label.x, 243);
    // This has to stop the test on failure, because the next check reads element 0.
    ASSERT_EQ(label.images.size(), 1u);
    EXPECT_EQ(label.images[0].rect, (SkinRect{240, 5, 290, 20}));
    EXPECT_EQ(label.text, "3.08");
    EXPECT_EQ(view.Control(ControlId::DeviceLabel).text, "3.04");
}

TEST(ScreenLayouts, Screen10SetsUpTheBarButKeepsItsValue) {
    RecordingView view;
    // The value is set before the layout so that a reset would be noticed. The list of values must
    // still hold the single 57, which also rules out a layout that writes the same value again.
    view.SetBarValue(57);
    LayOutScreen(view, Screen(10), kTexts);
    EXPECT_EQ(view.BarValue(), 57);
    EXPECT_EQ(view.BarValues(), (std::vector<int>{57}));
    const ControlState bar = view.Control(ControlId::Progress);
    EXPECT_EQ(bar.x, 22);
    // The width follows from the image rectangle: 356 - 22 = 334.
    EXPECT_EQ(bar.width, 334);
    const SkinRect rect{22, 105, 356, 122};
    // Background from the Normal image, fill from the Hover image.
    EXPECT_EQ(bar.images, (std::vector<SkinPiece>{{28, rect}, {29, rect}}));
    EXPECT_EQ(view.BarMinimum(), 0);
    EXPECT_EQ(view.BarMaximum(), 100);
}

// Laying out a screen again, as happens when it is shown twice, must replace the images of a
// control and not add to them. The calls are counted over both layouts, and the images left on Ok
// are counted at the end.
TEST(ScreenLayouts, LayingOutTwiceGivesEachControlOneSetOfImagesPerLayout) {
    for (int screen : kScreens) {
        RecordingView view;
        LayOutScreen(view, Screen(screen), kTexts);
        LayOutScreen(view, Screen(screen), kTexts);
        const std::vector<std::string> calls = view.Calls();
        for (ControlId id : kControls) {
            const std::string name = test::ControlName(id);
            int imageCalls = 0;
            for (const std::string& call : calls) {
                // The space after the name makes the match cover the whole name, so a control
                // whose name merely begins the same way is not counted.
                if (call.rfind("images " + name + " ", 0) == 0 || call.rfind("slice " + name + " ", 0) == 0) {
                    ++imageCalls;
                }
            }
            // Two calls mean one for each layout, and 0 is right for a control that the screen
            // just hides. A count of 1 would mean that the second layout skipped the images, 4
            // that each layout set them twice.
            EXPECT_TRUE(imageCalls == 0 || imageCalls == 2) << "screen " << screen << " " << name;
        }
        // A button gets three pieces, as the list for screen 05 shows. If they piled up, the
        // second layout would leave six.
        EXPECT_LE(view.Control(ControlId::Ok).images.size(), 3u);
    }
}

TEST(ScreenLayouts, OnlyTheScreensOwnNormalAndHoverImagesAreRead) {
    std::set<int> slotsRead;
    for (int screen : kScreens) {
        RecordingView view;
        LayOutScreen(view, Screen(screen), kTexts);
        // Screen 5, for example, may use slots 13 and 14 and no others.
        std::set<int> allowed = {SkinSlot(screen, SkinState::Normal), SkinSlot(screen, SkinState::Hover)};
        slotsRead.insert(view.Background());
        for (ControlId id : kControls) {
            for (const SkinPiece& piece : view.Control(id).images) {
                EXPECT_EQ(allowed.count(piece.slot), 1u) << "screen " << screen << " slot " << piece.slot;
                slotsRead.insert(piece.slot);
            }
        }
    }
    // The slots are turned back into skin files here, so the check does not rest on SkinSlot
    // alone: no Push image and no image of set 8 may be among those used.
    for (int slot : slotsRead) {
        const SkinFile* file = SkinFileOfSlot(slot);
        ASSERT_NE(file, nullptr);
        EXPECT_NE(file->state, SkinState::Push);
        EXPECT_NE(file->set, 8);
    }
}

// What a screen does with one control, in order: the first word of each
// call made on it ("move", "images", "show", ...).
std::vector<std::string> CallsOn(const std::vector<std::string>& calls, ControlId id) {
    // The second word of a call is taken as the control. Calls on the view itself, such as "begin
    // 5", have a number there and so match no control.
    std::vector<std::string> verbs;
    for (const std::string& call : calls) {
        std::istringstream words(call);
        std::string verb, control;
        words >> verb >> control;
        if (control == test::ControlName(id)) verbs.push_back(verb);
    }
    return verbs;
}

TEST(ScreenLayouts, ButtonsAndLabelsAreSetUpInTheirOrder) {
    // A button is moved, given its images and shown; a label is shown,
    // moved and given its slice, then its font and text (a label awaiting
    // its text gets an empty one and no font yet).
    for (int screen : kScreens) {
        const std::vector<std::string> calls = LayOut(screen);
        for (ControlId id : kControls) {
            const std::vector<std::string> verbs = CallsOn(calls, id);
            // The expected order is chosen by what the screen did with the control, which spares a
            // table of buttons and labels for each screen.
            const auto made = [&verbs](const char* verb) {
                return std::find(verbs.begin(), verbs.end(), verb) != verbs.end();
            };
            std::vector<std::string> expected;
            if (made("images")) {
                expected = {"move", "images", "show"};
            } else if (made("font")) {
                // This case must be tested before the slice alone, because a label with a font has
                // a slice too.
                expected = {"show", "move", "slice", "font", "text"};
            } else if (made("slice")) {
                expected = {"show", "move", "slice", "text"};
            } else {
                continue;  // only shown or hidden
            }
            // Screen 06 shows its configured label once more after the text.
            const std::vector<std::string> got(verbs.begin(), verbs.begin() + std::min(verbs.size(), expected.size()));
            // The calls were cut to the expected length to leave out extra ones at the end. A
            // sequence that is too short stays short and still fails here.
            EXPECT_EQ(got, expected) << "screen " << screen << " " << test::ControlName(id);
        }
    }
}

TEST(ScreenLayouts, Screen06ShowsTheConfiguredLabelOnceMoreAfterItsText) {
    const std::vector<std::string> calls = LayOut(6);
    auto text = std::find(calls.begin(), calls.end(), "text ConfiguredLabel 3.08");
    ASSERT_NE(text, calls.end());
    // The check before this one must come first: stepping past the end iterator is undefined. This
    // one then makes the dereference below valid.
    ASSERT_NE(text + 1, calls.end());
    EXPECT_EQ(*(text + 1), "show ConfiguredLabel");
}

// Until the mouse check has read the version, screen 09 shows none: not
// the old version that screen 05 left in the label.
TEST(ScreenLayouts, Screen09ClearsTheDeviceLabelUntilTheCheckGivesItsText) {
    RecordingView view;
    // Screen 05 goes first on the same view to put 3.04 into the device label. On a fresh view an
    // empty text would prove nothing.
    LayOutScreen(view, Screen(5), kTexts);
    LayOutScreen(view, Screen(9), kTexts);
    const ControlState label = view.Control(ControlId::DeviceLabel);
    EXPECT_TRUE(label.visible);
    EXPECT_EQ(label.x, 171);
    ASSERT_EQ(label.images.size(), 1u);
    EXPECT_EQ(label.images[0], (SkinPiece{25, {171, 77, 201, 88}}));
    EXPECT_EQ(label.text, "");
}

TEST(ScreenLayouts, EveryScreenIsLaidOutOnItsOwnSetAndSetEightIsNoScreen) {
    std::vector<int> laidOut;
    for (ScreenId screen : kAllScreens) {
        RecordingView view;
        LayOutScreen(view, screen, kTexts);
        // The screens begun are gathered from the view, so a layout that began twice, or under
        // another number, would change the list compared below.
        for (int begun : view.Screens()) laidOut.push_back(begun);
        EXPECT_EQ(view.Background(), SkinSlot(ScreenNumber(screen), SkinState::Normal)) << ScreenNumber(screen);
    }
    EXPECT_EQ(laidOut, kScreens);

    RecordingView view;
    // The cast gives a ScreenId that has no layout. Not even a "begin" or a background may be
    // recorded for it.
    LayOutScreen(view, Screen(8), kTexts);
    EXPECT_TRUE(view.Calls().empty());
}

}  // namespace
}  // namespace zeltar
