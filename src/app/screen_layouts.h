#pragma once
// Each screen is laid out from its own skin set: the set's Normal image is
// the background, and every control that the screen shows gets pieces of
// the same set cut at the control's own place, so that it looks painted
// into the background. The placements and each screen's steps are data;
// LayOutScreen carries the steps out against a View.
#include <string>
#include <vector>

#include "base/view.h"

namespace zeltar {

enum class PlacementId {
    CloseCorner,
    SingleOkSmall,
    SingleOkLarge,
    PairLeft,
    PairRight,
    ConfiguredVersion,
    ConfiguredVersion03,
    DeviceVersion03,
    DeviceVersion04,
    DeviceVersion05,
    DeviceVersion09,
    FileVersion04,
    FileVersion05,
    Progress,
};

// Where a control stands and which piece of the skin it shows. The piece
// is the control's own rectangle except for the label of screen 03.
struct Placement {
    PlacementId id;
    ControlId control;
    int x;
    int y;
    int width;
    int height;
    SkinRect piece;
};

const Placement& PlacementOf(PlacementId id);

enum class StepKind {
    Background,        // the set's Normal image
    Button,            // move; Normal, Hover and Normal pieces; show
    Label,             // show; move; Normal piece; skin font; text
    LabelAwaitingText,  // show; move; Normal piece; no text (font and text follow later)
    ProgressBar,       // move; Normal and Hover pieces; range 0 to 100
    Show,
    Hide,
};

struct LayoutStep {
    StepKind kind;
    PlacementId placement;  // Button, Label, LabelAwaitingText, ProgressBar
    ControlId control;      // Show, Hide
};

// The texts that the labels show.
struct ScreenTexts {
    std::string configuredVersion;
    std::string deviceVersion;
    std::string fileVersion;
};

// Every screen has a layout.
const std::vector<LayoutStep>& ScreenSteps(ScreenId screen);

// Where the screen shows the notice strip: an area with no lettering of its
// skin set, button, label or bar under it, so that a notice never hides the
// screen's own words (screens 10 and 07 warn in their footers).
SkinRect NoticeAreaOf(ScreenId screen);

// Lays screen out on view: BeginScreen, then its steps in order.
void LayOutScreen(View& view, ScreenId screen, const ScreenTexts& texts);

}  // namespace zeltar
