#pragma once
// What a screen shows and how it behaves, decided once by the update flow
// (app/screen_rules.h) and rendered by every front end: the words a screen
// reader reads, the version labels with their captions, the notice, the
// buttons with what each does, where the keyboard's focus starts, and
// whether the run still waits for a mouse. The skin's images and where the
// controls stand come from the screen's layout; this says what they mean.
#include <optional>
#include <string>
#include <vector>

#include "base/screen_id.h"
#include "base/view_types.h"

namespace zeltar {

// What pressing a button does.
enum class ButtonAction {
    Write,  // starts writing the mouse: the offered update or downgrade
    Close,  // ends the program (waiting for a write that runs)
};

struct ButtonModel {
    ControlId id = ControlId::Ok;
    std::string name;         // the caption the skin paints on it ("OK", "Cancel", "Close")
    std::string description;  // what pressing it does, for screen readers
    ButtonAction action = ButtonAction::Close;
};

struct LabelModel {
    ControlId id = ControlId::ConfiguredLabel;
    std::string caption;         // painted beside the box; empty where none stands
    std::string value;           // the version the box shows; empty while none is known
    std::string accessibleName;  // caption and value, as a screen reader names the label
};

struct ScreenModel {
    ScreenId screen = ScreenId::Screen01;
    // The screen's words and its state, for those who cannot see the images:
    // true for as long as the screen stands (screen 09 says whether the
    // mouse reported the package's version).
    std::string message;
    // The labels the screen shows, in reading order.
    std::vector<LabelModel> labels;
    // The program's own line on the screen's strip; empty text: none.
    Notice notice;
    // The buttons the screen shows, in the order Tab visits them.
    std::vector<ButtonModel> buttons;
    // Where the keyboard's focus goes when the screen is shown: the safe
    // choice, never a button that writes and never the close corner; none
    // where the screen has no such button (focus then waits for a Tab).
    std::optional<ControlId> firstFocus;
    // The run still looks for a mouse (screen 02 while the long search goes on).
    bool waiting = false;
    // The bar's value for display and screen readers, 0 to 100.
    int progress = 0;

    const ButtonModel* Button(ControlId id) const {
        for (const ButtonModel& button : buttons) {
            if (button.id == id) return &button;
        }
        return nullptr;
    }
};

// The keys whose meaning the flow decides.
enum class Key { Enter, Escape, Space, Tab, BackTab };

// What a key does on a screen.
struct KeyDecision {
    enum class Kind {
        Press,   // press `button` (its action follows)
        Focus,   // move the keyboard's focus to `button`, and show the focus cue
        Close,   // end the program, as Close does
        Ignore,  // nothing
    };
    Kind kind = Kind::Ignore;
    ControlId button = ControlId::Ok;
};

}  // namespace zeltar
