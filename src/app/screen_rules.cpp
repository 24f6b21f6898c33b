/*
 * Turns a snapshot of the run's facts into the complete model of a screen, then answers key
 * presses from that model alone. DescribeScreen takes the buttons and labels from the screen's
 * layout steps, so a control that the layout leaves out gets no place in the model. The labels are
 * built first because the message's state sentences are made from them. The functions keep nothing
 * between calls, so a change in the facts shows after the screen is described again.
 */
#include "app/screen_rules.h"

#include <algorithm>

#include "app/screen_layouts.h"
#include "base/printable_text.h"

namespace zeltar {

namespace {

// The write action, the button descriptions and the first focus all depend on this one test, so
// they cannot disagree about which screens offer a write.
bool OffersWrite(ScreenId screen) { return screen == ScreenId::Screen04 || screen == ScreenId::Screen05; }

// The buttons that the screen's layout shows, in the order Tab visits them.
std::vector<ControlId> ShownButtons(ScreenId screen) {
    std::vector<ControlId> shown;
    // The outer loop fixes the order as OK, Cancel, Close, whatever the order of the layout's
    // steps. A control with two Button steps would be listed twice.
    for (ControlId id : {ControlId::Ok, ControlId::Cancel, ControlId::Close}) {
        for (const LayoutStep& step : ScreenSteps(screen)) {
            if (step.kind == StepKind::Button && PlacementOf(step.placement).control == id) shown.push_back(id);
        }
    }
    return shown;
}

const char* ButtonName(ControlId id) {
    switch (id) {
        case ControlId::Ok: return "OK";
        case ControlId::Cancel: return "Cancel";
        default: return "Close";
    }
}

// Called for the two writing screens, so anything but screen 04 is the update of screen 05.
std::string WriteDescription(const ScreenFacts& facts) {
    if (facts.screen == ScreenId::Screen04) {
        return "Replaces the firmware " + facts.deviceVersion + " on your mouse with the older " + facts.fileVersion +
               " of this package";
    }
    return "Updates the firmware on your mouse from " + facts.deviceVersion + " to " + facts.fileVersion;
}

ButtonModel ButtonOf(const ScreenFacts& facts, ControlId id) {
    ButtonModel button;
    button.id = id;
    button.name = ButtonName(id);
    // Both parts are needed: OK merely closes on the other screens, and Cancel closes on the
    // writing ones.
    const bool writes = OffersWrite(facts.screen) && id == ControlId::Ok;
    button.action = writes ? ButtonAction::Write : ButtonAction::Close;
    if (writes) {
        button.description = WriteDescription(facts);
    } else if (OffersWrite(facts.screen)) {
        button.description = "Closes the updater and leaves your mouse as it is";
    } else {
        button.description = "Closes the updater";
    }
    return button;
}

// The result refers into facts and is valid no longer than facts is. On screen 09 the device
// label's value is empty until the mouse has been asked again.
const std::string& ValueOf(const ScreenFacts& facts, ControlId label) {
    switch (label) {
        case ControlId::DeviceLabel:
            return facts.screen == ScreenId::Screen09 ? facts.versionAfterUpdate : facts.deviceVersion;
        case ControlId::FileLabel:
            return facts.fileVersion;
        default:
            return facts.configuredVersion;
    }
}

// The labels that the screen's layout shows and that have something to say.
std::vector<LabelModel> LabelsOf(const ScreenFacts& facts) {
    std::vector<LabelModel> labels;
    for (const LayoutStep& step : ScreenSteps(facts.screen)) {
        if (step.kind != StepKind::Label && step.kind != StepKind::LabelAwaitingText) continue;
        LabelModel label;
        label.id = PlacementOf(step.placement).control;
        label.caption = std::string(LabelCaption(facts.screen, label.id));
        label.value = ValueOf(facts, label.id);
        label.accessibleName = LabelAccessibleName(facts.screen, label.id, label.value);
        // A label without an accessible name is dropped here, and so from the state sentences too.
        if (!label.accessibleName.empty()) labels.push_back(label);
    }
    return labels;
}

std::string RefusalText(const ScreenFacts& facts) {
    if (facts.refusedFile.empty()) return {};
    // Either separator may come last: "C:\tools/fw.bin" gives "fw.bin". A name without a separator
    // is kept whole.
    const size_t slash = facts.refusedFile.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? facts.refusedFile : facts.refusedFile.substr(slash + 1);
    return PrintableText(name) + ": " + facts.refusalCause;
}

// The first match wins. A notice of the run displaces the refusal on screen 01, but StateOf still
// puts the refusal into the message.
std::string NoticeTextOf(const ScreenFacts& facts) {
    if (!facts.notice.empty()) return facts.notice;
    if (facts.waiting && facts.screen == ScreenId::Screen02) return kSearchGoesOnNotice;
    if (facts.screen == ScreenId::Screen01) return RefusalText(facts);
    return {};
}

// What the screen's state adds to its words.
std::string StateOf(const ScreenFacts& facts, const std::vector<LabelModel>& labels) {
    std::string state;
    const auto add = [&state](const std::string& sentence) {
        if (sentence.empty()) return;
        if (!state.empty()) state += ' ';
        state += sentence;
    };
    switch (facts.screen) {
        case ScreenId::Screen01:
            add(RefusalText(facts));
            break;
        case ScreenId::Screen09:
            // An unconfirmed version gets no sentence here, since the run's notice tells of it;
            // the label's own sentence still follows below.
            if (facts.versionAfterUpdate.empty()) {
                add("The updater is looking for your mouse.");
            } else if (!facts.updateUnconfirmed) {
                add("Your mouse reports firmware " + facts.versionAfterUpdate + ", the version of this package.");
            }
            break;
        default:
            break;
    }
    for (const LabelModel& label : labels) {
        if (label.id != ControlId::ConfiguredLabel && !label.value.empty()) add(label.accessibleName + ".");
    }
    return state;
}

}  // namespace

ScreenModel DescribeScreen(const ScreenFacts& facts) {
    ScreenModel model;
    model.screen = facts.screen;
    model.labels = LabelsOf(facts);
    model.message = ScreenMessageText(facts.screen, facts.logFile);
    const std::string state = StateOf(facts, model.labels);
    if (!state.empty()) model.message += "\n" + state;
    model.notice = Notice{NoticeAreaOf(facts.screen), NoticeTextOf(facts)};
    for (ControlId id : ShownButtons(facts.screen)) model.buttons.push_back(ButtonOf(facts, id));
    // The safe choice: Cancel where OK writes, else OK, which closes; the
    // close corner is never where the focus starts.
    const ControlId safe = OffersWrite(facts.screen) ? ControlId::Cancel : ControlId::Ok;
    // Without the safe button in the layout, firstFocus stays unset, and DecideKey then starts
    // from the end of the row that the key implies.
    if (model.Button(safe) != nullptr) model.firstFocus = safe;
    model.waiting = facts.waiting;
    model.progress = ShownProgress(facts.progress);
    return model;
}

KeyDecision DecideKey(const ScreenModel& model, Key key, std::optional<ControlId> focused) {
    using Kind = KeyDecision::Kind;
    // A focused control that is not among this screen's buttons counts as no focus, so a focus
    // left over from another screen presses nothing.
    const ButtonModel* current = focused ? model.Button(*focused) : nullptr;
    switch (key) {
        case Key::Escape:
            return {Kind::Close};
        case Key::Enter:
            return current != nullptr ? KeyDecision{Kind::Press, current->id} : KeyDecision{Kind::Close};
        case Key::Space:
            return current != nullptr ? KeyDecision{Kind::Press, current->id} : KeyDecision{Kind::Ignore};
        case Key::Tab:
        case Key::BackTab: {
            const auto& buttons = model.buttons;
            if (buttons.empty()) return {Kind::Ignore};
            if (current == nullptr) {
                if (key == Key::Tab && model.firstFocus) return {Kind::Focus, *model.firstFocus};
                return {Kind::Focus, key == Key::Tab ? buttons.front().id : buttons.back().id};
            }
            // The subtraction needs Button to return a pointer into model.buttons itself, not to a
            // copy.
            const auto at = static_cast<size_t>(current - buttons.data());
            const size_t count = buttons.size();
            // Adding count first keeps the unsigned index from wrapping below zero: with three
            // buttons, BackTab from 0 gives (0 + 3 - 1) % 3 = 2, and Tab from 2 gives 0. A single
            // button keeps the focus.
            const size_t next = key == Key::Tab ? (at + 1) % count : (at + count - 1) % count;
            return {Kind::Focus, buttons[next].id};
        }
    }
    return {Kind::Ignore};
}

int ShownProgress(int32_t progress) { return std::clamp<int32_t>(progress, 0, 100); }

}  // namespace zeltar
