#pragma once
// The one place that decides, for every screen and state of the run, what
// the screen says and how its buttons and keys behave (base/screen_model.h).
// Every window renders what this decides; none decides it again.
#include <cstdint>
#include <optional>
#include <string>

#include "base/screen_model.h"
#include "skin/screen_texts.h"

namespace zeltar {

// What the run knows while a screen stands.
struct ScreenFacts {
    ScreenId screen = ScreenId::Screen01;
    // The versions as text: from config.ini, the mouse's before the update, the package's.
    std::string configuredVersion;
    std::string deviceVersion;
    std::string fileVersion;
    // Screen 09: the version the mouse reported once back, as the label
    // shows it ("-.--" when it did not answer); empty while it is looked for.
    std::string versionAfterUpdate;
    // Screen 09: the mouse reported another version than the package's (or none).
    bool updateUnconfirmed = false;
    // The run's own notice (an end that waits, a warning); empty: none.
    std::string notice;
    // The run still looks for a mouse.
    bool waiting = false;
    // Screen 01: the refused file's name and why it was refused.
    std::string refusedFile;
    std::string refusalCause;
    // Screen 06: where the log file is.
    std::string logFile;
    // The last progress the flow showed (it ends at 101).
    int32_t progress = 0;
};

// The notice while the long search for a mouse goes on: what the updater waits for.
constexpr const char* kSearchGoesOnNotice = "Still looking for the mouse\u2026 Plug it in: the updater goes on by itself.";

ScreenModel DescribeScreen(const ScreenFacts& facts);

// What key does on the screen, with focused the button that has the
// keyboard's focus (none when no button has it, or its cue is not shown).
// No key starts a write unless the focused button is the one that writes.
KeyDecision DecideKey(const ScreenModel& model, Key key, std::optional<ControlId> focused);

// The bar's value as it may be shown: the flow's 0 to 101 within 0 to 100.
int ShownProgress(int32_t progress);

}  // namespace zeltar
