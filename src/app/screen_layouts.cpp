/*
 * Describes each screen as data and plays it onto the view. A table of placements gives the
 * position of each control and the slice of the skin picture it shows; a second table lists, per
 * screen, the steps that use them. LayOutScreen finds the list, announces the screen to the view
 * and runs the steps in order, taking label texts from the caller. Changing a screen's look
 * therefore mostly means editing the tables, not the code that runs them.
 */
#include "app/screen_layouts.h"

#include <array>
#include <utility>

#include "skin/skin_files.h"

namespace zeltar {

namespace {

// Cuts the slice from the skin at the spot where the control stands, so the control blends into
// the background. The rectangle holds edges, not a size: 348, 0, 27, 23 becomes 348, 0, 375, 23.
constexpr Placement MakePlacement(PlacementId id, ControlId control, int x, int y, int width, int height) {
    return Placement{id, control, x, y, width, height, SkinRect{x, y, x + width, y + height}};
}

// Entries are found by id, so their order is free except for the first, which PlacementOf returns
// for an id that is not listed. The array's size has to follow when an entry is added.
const std::array<Placement, 14> kPlacements = {{
    MakePlacement(PlacementId::CloseCorner, ControlId::Close, 348, 0, 27, 23),
    MakePlacement(PlacementId::SingleOkSmall, ControlId::Ok, 317, 150, 56, 24),
    MakePlacement(PlacementId::SingleOkLarge, ControlId::Ok, 316, 149, 58, 26),
    MakePlacement(PlacementId::PairLeft, ControlId::Ok, 256, 151, 55, 23),
    MakePlacement(PlacementId::PairRight, ControlId::Cancel, 318, 151, 55, 23),
    MakePlacement(PlacementId::ConfiguredVersion, ControlId::ConfiguredLabel, 240, 5, 50, 15),
    // Screen 03's label stands 3 pixels right of the slice it shows, which
    // is cut where the other screens cut it.
    Placement{PlacementId::ConfiguredVersion03, ControlId::ConfiguredLabel, 243, 5, 50, 15, SkinRect{240, 5, 290, 20}},
    MakePlacement(PlacementId::DeviceVersion03, ControlId::DeviceLabel, 243, 61, 32, 12),
    MakePlacement(PlacementId::DeviceVersion04, ControlId::DeviceLabel, 262, 62, 44, 12),
    MakePlacement(PlacementId::DeviceVersion05, ControlId::DeviceLabel, 111, 77, 26, 11),
    MakePlacement(PlacementId::DeviceVersion09, ControlId::DeviceLabel, 171, 77, 30, 11),
    MakePlacement(PlacementId::FileVersion04, ControlId::FileLabel, 270, 77, 26, 11),
    MakePlacement(PlacementId::FileVersion05, ControlId::FileLabel, 218, 77, 24, 11),
    MakePlacement(PlacementId::Progress, ControlId::Progress, 22, 105, 334, 17),
}};

// These helpers fill the fields a step does not use with placeholders. A button or label step
// takes its control from the placement, so the Close written here has no effect on it; Show and
// Hide use only the control, and their CloseCorner is ignored.
constexpr LayoutStep Background() { return {StepKind::Background, PlacementId::CloseCorner, ControlId::Close}; }
constexpr LayoutStep Button(PlacementId p) { return {StepKind::Button, p, ControlId::Close}; }
constexpr LayoutStep Label(PlacementId p) { return {StepKind::Label, p, ControlId::Close}; }
constexpr LayoutStep LabelAwaitingText(PlacementId p) { return {StepKind::LabelAwaitingText, p, ControlId::Close}; }
constexpr LayoutStep Bar() { return {StepKind::ProgressBar, PlacementId::Progress, ControlId::Progress}; }
constexpr LayoutStep Show(ControlId c) { return {StepKind::Show, PlacementId::CloseCorner, c}; }
constexpr LayoutStep Hide(ControlId c) { return {StepKind::Hide, PlacementId::CloseCorner, c}; }

using P = PlacementId;
using C = ControlId;

// Every list settles all seven controls, shown or hidden, so the outcome does not depend on which
// screen came before. Keep that when adding a screen or a control: one left out would keep its
// earlier state. Button and label steps show their control themselves, but Bar does not, which is
// why screen 10 follows it with a Show.
const std::vector<std::pair<ScreenId, std::vector<LayoutStep>>> kScreens = {
    {ScreenId::Screen01,
     {Background(), Button(P::SingleOkSmall), Button(P::CloseCorner), Hide(C::Cancel), Label(P::ConfiguredVersion),
      Hide(C::Progress), Hide(C::DeviceLabel), Hide(C::FileLabel)}},
    {ScreenId::Screen02,
     {Background(), Button(P::SingleOkSmall), Button(P::CloseCorner), Hide(C::Cancel), Label(P::ConfiguredVersion),
      Hide(C::Progress), Hide(C::FileLabel), Hide(C::DeviceLabel)}},
    {ScreenId::Screen03,
     {Background(), Button(P::SingleOkSmall), Button(P::CloseCorner), Hide(C::Cancel), Label(P::ConfiguredVersion03),
      Label(P::DeviceVersion03), Hide(C::Progress), Hide(C::FileLabel)}},
    {ScreenId::Screen04,
     {Background(), Button(P::PairLeft), Button(P::PairRight), Button(P::CloseCorner), Label(P::DeviceVersion04),
      Label(P::FileVersion04), Label(P::ConfiguredVersion), Hide(C::Progress)}},
    {ScreenId::Screen05,
     {Background(), Button(P::PairLeft), Button(P::PairRight), Button(P::CloseCorner), Label(P::ConfiguredVersion),
      Label(P::DeviceVersion05), Label(P::FileVersion05), Hide(C::Progress)}},
    {ScreenId::Screen06,
     {Background(), Button(P::SingleOkLarge), Button(P::CloseCorner), Hide(C::Cancel), Label(P::ConfiguredVersion),
      Show(C::ConfiguredLabel), Hide(C::DeviceLabel), Hide(C::FileLabel), Hide(C::Progress)}},
    {ScreenId::Screen07,
     {Background(), Button(P::CloseCorner), Hide(C::Ok), Hide(C::Cancel), Label(P::ConfiguredVersion),
      Hide(C::DeviceLabel), Hide(C::FileLabel), Hide(C::Progress)}},
    {ScreenId::Screen09,
     {Background(), Button(P::SingleOkLarge), LabelAwaitingText(P::DeviceVersion09), Button(P::CloseCorner),
      Hide(C::Cancel), Label(P::ConfiguredVersion), Hide(C::FileLabel), Hide(C::Progress)}},
    {ScreenId::Screen10,
     {Background(), Label(P::ConfiguredVersion), Bar(), Show(C::Progress), Hide(C::DeviceLabel), Hide(C::FileLabel),
      Hide(C::Close), Hide(C::Cancel), Hide(C::Ok)}},
    {ScreenId::Screen11,
     {Background(), Button(P::SingleOkLarge), Hide(C::Close), Hide(C::Cancel), Label(P::ConfiguredVersion),
      Hide(C::DeviceLabel), Hide(C::FileLabel), Hide(C::Progress)}},
};

// The pointer leads into the constant table, so it stays valid for callers; null means the screen
// has no list.
const std::vector<LayoutStep>* FindSteps(ScreenId screen) {
    for (const auto& entry : kScreens) {
        if (entry.first == screen) return &entry.second;
    }
    return nullptr;
}

// Any control other than the device and file labels gets the configured version.
const std::string& TextOf(ControlId label, const ScreenTexts& texts) {
    switch (label) {
        case ControlId::DeviceLabel:
            return texts.deviceVersion;
        case ControlId::FileLabel:
            return texts.fileVersion;
        default:
            return texts.configuredVersion;
    }
}

void PlaceControl(View& view, const Placement& p) { view.MoveControl(p.control, p.x, p.y, p.width, p.height); }

void RunStep(View& view, ScreenId screen, const LayoutStep& step, const ScreenTexts& texts) {
    // Both pictures belong to the screen being laid out, so one placement shows different artwork
    // on different screens.
    const int normal = SkinSlot(ScreenNumber(screen), SkinState::Normal);
    const int hover = SkinSlot(ScreenNumber(screen), SkinState::Hover);
    const Placement& p = PlacementOf(step.placement);
    switch (step.kind) {
        case StepKind::Background:
            view.SetBackground(normal);
            break;
        case StepKind::Button:
            PlaceControl(view, p);
            // The first and third images are the same slice of the normal picture; only the second
            // comes from the hover picture.
            view.SetButtonImages(p.control, {normal, p.piece}, {hover, p.piece}, {normal, p.piece});
            view.ShowControl(p.control, true);
            break;
        case StepKind::Label:
        case StepKind::LabelAwaitingText:
            view.ShowControl(p.control, true);
            PlaceControl(view, p);
            view.SetLabelSlice(p.control, {normal, p.piece});
            // An awaited label also gets no skin font here; whoever fills in the value later has
            // to deal with its appearance.
            if (step.kind == StepKind::Label) {
                view.SetLabelSkinFont(p.control);
                view.SetLabelText(p.control, TextOf(p.control, texts));
            } else {
                // A label keeps its text while hidden: what an earlier
                // screen showed there must not pass for the awaited value.
                view.SetLabelText(p.control, "");
            }
            break;
        case StepKind::ProgressBar:
            // The value stays as it is: the flash sequence moves it.
            PlaceControl(view, p);
            // Both images use the same rectangle, one from each picture, so they line up over the
            // bar's whole length.
            view.SetBarImages({normal, p.piece}, {hover, p.piece});
            // Matches progress given in percent.
            view.SetBarRange(0, 100);
            break;
        case StepKind::Show:
            view.ShowControl(step.control, true);
            break;
        case StepKind::Hide:
            view.ShowControl(step.control, false);
            break;
    }
}

// Between the bar (or the text) and the footer, which holds a warning.
constexpr SkinRect kNoticeAboveFooter{0, 123, 375, 143};
// The footer left of the large OK button, with room for two lines.
constexpr SkinRect kNoticeInFooter{0, 144, 312, 175};

}  // namespace

const Placement& PlacementOf(PlacementId id) {
    for (const Placement& p : kPlacements) {
        if (p.id == id) return p;
    }
    // Keeps the returned reference valid for an unlisted id, at the price of showing the close
    // corner's place instead.
    return kPlacements.front();
}

const std::vector<LayoutStep>& ScreenSteps(ScreenId screen) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<LayoutStep> kNone;
    const std::vector<LayoutStep>* steps = FindSteps(screen);
    return steps != nullptr ? *steps : kNone;
}

void LayOutScreen(View& view, ScreenId screen, const ScreenTexts& texts) {
    const std::vector<LayoutStep>* steps = FindSteps(screen);
    // A screen without a list leaves the view untouched: BeginScreen is not called either.
    if (steps == nullptr) return;
    view.BeginScreen(screen);
    for (const LayoutStep& step : *steps) RunStep(view, screen, step, texts);
}

SkinRect NoticeAreaOf(ScreenId screen) {
    // Screens 07 and 10 use the strip above the footer; it starts at 123, just below the progress
    // bar's bottom edge at 105 + 17 = 122. Any other screen gets the footer strip.
    return screen == ScreenId::Screen10 || screen == ScreenId::Screen07 ? kNoticeAboveFooter : kNoticeInFooter;
}

}  // namespace zeltar
