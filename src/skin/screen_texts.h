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

struct ScreenWording {
    std::string_view headline;
    // The explanation's paragraphs, separated by '\n'.
    std::string_view explanation;
};

ScreenWording ScreenWordingOf(ScreenId screen);

// Headline and explanation in one text, as a screen reader reads the screen.
// Screen 06's image can name the log's folder only as one "of your user
// data": where the log really lies depends on the user's settings
// ($XDG_STATE_HOME on Linux). Given the log file's path, screen 06's text
// ends with it; other screens ignore it.
std::string ScreenMessageText(ScreenId screen, std::string_view logFile = {});

// The caption painted beside a version label on a screen; empty where the
// screen paints none (no label there, or no package version can stand).
std::string_view LabelCaption(ScreenId screen, ControlId label);

// A label as a screen reader names it: the caption, then the value shown
// ("Your mouse 3.07"); the caption alone while no value shows.
std::string LabelAccessibleName(ScreenId screen, ControlId label, const std::string& value);

}  // namespace zeltar
