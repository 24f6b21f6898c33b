#pragma once
// The words that each screen's skin image carries, as text: its headline,
// its explanation and the captions painted beside the version labels. The
// windows hand them to screen readers, which cannot read the images. They
// agree with the wording the skin generator paints (tools/skingen/skin.json);
// a test compares the two.
#include <string>
#include <string_view>

#include "base/screen_id.h"
#include "base/view.h"

namespace zeltar {

// Where a screen names a place of the system (the log's folder), its wording
// may differ between the systems.
enum class WordingPlatform { Windows, Linux };

struct ScreenWording {
    std::string_view headline;
    // The explanation's paragraphs, separated by '\n'.
    std::string_view explanation;
};

ScreenWording ScreenWordingOf(ScreenId screen, WordingPlatform platform);

// Headline and explanation in one text, as a screen reader reads the screen.
std::string ScreenMessageText(ScreenId screen, WordingPlatform platform);

// The caption painted beside a version label on a screen; empty where the
// screen paints none (no label there, or no package version can stand).
std::string_view LabelCaption(ScreenId screen, ControlId label);

// A label as a screen reader names it: the caption, then the value shown
// ("Firmware on your mouse 3.07"); the caption alone while no value shows.
std::string LabelAccessibleName(ScreenId screen, ControlId label, const std::string& value);

}  // namespace zeltar
