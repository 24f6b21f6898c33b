// The screen model of every screen: what it says, which buttons it shows
// and what they do, where the focus starts, and what each key does there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen_layouts.h"
#include "app/screen_rules.h"

namespace zeltar {
namespace {

// What one screen is expected to offer. The buttons are compared in order, because that order is
// also the one in which Tab walks through them.
struct ScreenCase {
    ScreenId screen;
    std::vector<ControlId> buttons;  // in Tab order
    // Empty where no button takes the focus at first: screen 07, which has just the close corner,
    // and screen 10, which has no buttons.
    std::optional<ControlId> firstFocus;
    // True for the two offers, screens 04 and 05. Those are also the rows where the focus starts
    // on Cancel instead of Ok.
    bool okWrites;
};

using C = ControlId;

const ScreenCase kScreens[] = {
    {ScreenId::Screen01, {C::Ok, C::Close}, C::Ok, false},
    {ScreenId::Screen02, {C::Ok, C::Close}, C::Ok, false},
    {ScreenId::Screen03, {C::Ok, C::Close}, C::Ok, false},
    {ScreenId::Screen04, {C::Ok, C::Cancel, C::Close}, C::Cancel, true},
    {ScreenId::Screen05, {C::Ok, C::Cancel, C::Close}, C::Cancel, true},
    {ScreenId::Screen06, {C::Ok, C::Close}, C::Ok, false},
    {ScreenId::Screen07, {C::Close}, std::nullopt, false},
    {ScreenId::Screen09, {C::Ok, C::Close}, C::Ok, false},
    {ScreenId::Screen10, {}, std::nullopt, false},
    {ScreenId::Screen11, {C::Ok}, C::Ok, false},
};

// A common starting point with a device version (3.07) that differs from the configured and file
// versions (3.08). Tests change single fields from here, and what is not set keeps its default.
ScreenFacts FactsOf(ScreenId screen) {
    ScreenFacts facts;
    facts.screen = screen;
    facts.configuredVersion = "3.08";
    facts.deviceVersion = "3.07";
    facts.fileVersion = "3.08";
    return facts;
}

// The order of the buttons is kept, so comparing the result checks the Tab order as well as the
// set.
std::vector<ControlId> IdsOf(const ScreenModel& model) {
    std::vector<ControlId> ids;
    for (const ButtonModel& button : model.buttons) ids.push_back(button.id);
    return ids;
}

TEST(ScreenRules, EveryScreensButtonsFocusAndKeys) {
    using Kind = KeyDecision::Kind;
    // All rows go through the same checks, so a new screen needs just a row in the table.
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(ScreenNumber(c.screen));
        const ScreenModel model = DescribeScreen(FactsOf(c.screen));
        EXPECT_EQ(IdsOf(model), c.buttons);
        EXPECT_EQ(model.firstFocus, c.firstFocus);
        EXPECT_FALSE(model.message.empty());
        for (const ButtonModel& button : model.buttons) {
            // Both directions are covered: Ok on screens 04 and 05 must write, and any other
            // button there or elsewhere must not.
            const bool writes = c.okWrites && button.id == C::Ok;
            EXPECT_EQ(button.action == ButtonAction::Write, writes);
            EXPECT_FALSE(button.description.empty());
        }
        // The focus never starts on a button that writes, nor on the close corner.
        if (model.firstFocus) {
            EXPECT_NE(*model.firstFocus, C::Close);
            // The first focus must be one of the shown buttons, since Button gives null for one
            // that is not. Its action is Close both for Ok on a plain screen and for Cancel on an
            // offer, so pressing Enter right after a screen appears cannot start a write.
            EXPECT_EQ(model.Button(*model.firstFocus)->action, ButtonAction::Close);
        }
        // Without a focused button no key writes: Enter and Escape close, Space does nothing.
        EXPECT_EQ(DecideKey(model, Key::Enter, std::nullopt).kind, Kind::Close);
        EXPECT_EQ(DecideKey(model, Key::Escape, std::nullopt).kind, Kind::Close);
        EXPECT_EQ(DecideKey(model, Key::Space, std::nullopt).kind, Kind::Ignore);
        // A focused button is pressed by Enter and Space; Escape still closes.
        for (const ButtonModel& button : model.buttons) {
            EXPECT_EQ(DecideKey(model, Key::Enter, button.id).kind, Kind::Press);
            // The decision names the focused button, not a default one: with the focus on Cancel,
            // Enter presses Cancel even where Ok is shown.
            EXPECT_EQ(DecideKey(model, Key::Enter, button.id).button, button.id);
            EXPECT_EQ(DecideKey(model, Key::Space, button.id).button, button.id);
            EXPECT_EQ(DecideKey(model, Key::Escape, button.id).kind, Kind::Close);
        }
        // A button the screen does not show cannot be pressed by a key.
        if (model.Button(C::Ok) == nullptr) EXPECT_EQ(DecideKey(model, Key::Space, C::Ok).kind, Kind::Ignore);
    }
}

TEST(ScreenRules, TabGoesRoundTheShownButtonsStartingAtTheSafeChoice) {
    using Kind = KeyDecision::Kind;
    const ScreenModel offer = DescribeScreen(FactsOf(ScreenId::Screen05));
    // Without a focus, Tab goes to the first focus of the model, Cancel, and not to Ok, which is
    // first in the list.
    const KeyDecision first = DecideKey(offer, Key::Tab, std::nullopt);
    EXPECT_EQ(first.kind, Kind::Focus);
    EXPECT_EQ(first.button, C::Cancel);
    EXPECT_EQ(DecideKey(offer, Key::Tab, C::Cancel).button, C::Close);
    // The order is Ok, Cancel, Close, so Tab on the last button wraps round to the first.
    EXPECT_EQ(DecideKey(offer, Key::Tab, C::Close).button, C::Ok);
    EXPECT_EQ(DecideKey(offer, Key::BackTab, C::Ok).button, C::Close);
    // Without a focus, going backwards starts at the end of the list. It does not step back from
    // the first focus, which would give Ok, the button that writes.
    EXPECT_EQ(DecideKey(offer, Key::BackTab, std::nullopt).button, C::Close);
    const ScreenModel writing = DescribeScreen(FactsOf(ScreenId::Screen10));
    // With no buttons there is nothing to go round, and the key must be ignored.
    EXPECT_EQ(DecideKey(writing, Key::Tab, std::nullopt).kind, Kind::Ignore);
    // Screen 07 has only the close corner: the first Tab reaches it.
    EXPECT_EQ(DecideKey(DescribeScreen(FactsOf(ScreenId::Screen07)), Key::Tab, std::nullopt).button, C::Close);
}

TEST(ScreenRules, EachScreenSaysWhatIsTrueWhileItStands) {
    ScreenFacts offer = FactsOf(ScreenId::Screen05);
    const ScreenModel offered = DescribeScreen(offer);
    EXPECT_NE(offered.message.find("3.07"), std::string::npos) << offered.message;
    EXPECT_NE(offered.message.find("3.08"), std::string::npos) << offered.message;
    EXPECT_NE(offered.Button(C::Ok)->description.find("from 3.07 to 3.08"), std::string::npos);

    ScreenFacts back = FactsOf(ScreenId::Screen09);
    // No version after the update is set yet, so the screen must speak of the search and not of a
    // result.
    const ScreenModel looking = DescribeScreen(back);
    EXPECT_NE(looking.message.find("looking for your mouse"), std::string::npos) << looking.message;
    back.versionAfterUpdate = "3.08";
    const ScreenModel confirmed = DescribeScreen(back);
    EXPECT_NE(confirmed.message.find("reports firmware 3.08, the version of this package"), std::string::npos);
    back.versionAfterUpdate = "3.07";
    // The version read now differs from the one in the package, so the sentence confirming the
    // update must disappear and the notice must appear unchanged in the area for screen 09.
    back.updateUnconfirmed = true;
    back.notice = "After the update the mouse reports firmware 3.07, expected 3.08";
    const ScreenModel unconfirmed = DescribeScreen(back);
    EXPECT_EQ(unconfirmed.message.find("the version of this package"), std::string::npos);
    EXPECT_EQ(unconfirmed.notice.text, back.notice);
    EXPECT_EQ(unconfirmed.notice.area, NoticeAreaOf(ScreenId::Screen09));

    ScreenFacts refused = FactsOf(ScreenId::Screen01);
    // A refused configuration yields no version. The labels must still have accessible names,
    // which the loop below checks.
    refused.configuredVersion.clear();
    refused.refusedFile = "/opt/zeltar/config.ini";
    refused.refusalCause = "no [Firmware] section";
    const ScreenModel screen01 = DescribeScreen(refused);
    // The notice joins the last part of the path with the cause: the directory /opt/zeltar/ is
    // dropped.
    EXPECT_EQ(screen01.notice.text, "config.ini: no [Firmware] section");
    for (const LabelModel& label : screen01.labels) EXPECT_FALSE(label.accessibleName.empty());

    ScreenFacts problem = FactsOf(ScreenId::Screen06);
    problem.logFile = "/home/u/.local/state/Varnel/ZELTAR/Log/ZELTARLog.log";
    EXPECT_NE(DescribeScreen(problem).message.find(problem.logFile), std::string::npos);

    ScreenFacts waiting = FactsOf(ScreenId::Screen02);
    waiting.waiting = true;
    EXPECT_EQ(DescribeScreen(waiting).notice.text, kSearchGoesOnNotice);
    EXPECT_TRUE(DescribeScreen(waiting).waiting);
    // The same facts are described again with one field changed, so the notice has to depend on
    // the waiting flag and not on the screen alone.
    waiting.waiting = false;
    EXPECT_TRUE(DescribeScreen(waiting).notice.text.empty()) << "the search has ended";
}

// Values outside the range are moved to its nearest end, 101 to 100 and -3 to 0, and values inside
// it pass unchanged.
TEST(ScreenRules, TheBarShowsWithinZeroToAHundred) {
    EXPECT_EQ(ShownProgress(101), 100);
    EXPECT_EQ(ShownProgress(-3), 0);
    EXPECT_EQ(ShownProgress(42), 42);
}

}  // namespace
}  // namespace zeltar
