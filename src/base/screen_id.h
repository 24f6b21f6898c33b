#pragma once
// The screens of the updater. Each is named after the two-digit number of
// the skin image set it is drawn from, and that number is its value; set 08
// is loaded with the skin but no screen shows it. What a screen says is
// painted into its images: the wording lives in tools/skingen/skin.json.
namespace zeltar {

enum class ScreenId : int {
    Screen01 = 1,    // "Firmware incorrect": config.ini or the package was refused
    Screen02 = 2,    // "Can not find": no mouse
    Screen03 = 3,    // "Firmware up to date"
    Screen04 = 4,    // "Firmware Newer": a downgrade is offered
    Screen05 = 5,    // "Update firmware": an update is offered
    Screen06 = 6,    // "encountered problem"
    Screen07 = 7,    // "Update Completed"
    Screen09 = 9,    // "Successfully update": the mouse is back after the update
    Screen10 = 10,   // "Firmware update": the flash runs, with the progress bar
    Screen11 = 11,   // "Please exit": the mouse's configuration software runs
};

inline constexpr ScreenId kAllScreens[] = {ScreenId::Screen01, ScreenId::Screen02, ScreenId::Screen03,
                                           ScreenId::Screen04, ScreenId::Screen05, ScreenId::Screen06,
                                           ScreenId::Screen07, ScreenId::Screen09, ScreenId::Screen10,
                                           ScreenId::Screen11};

// The number of the screen's skin set (03 for Screen03).
constexpr int ScreenNumber(ScreenId screen) { return static_cast<int>(screen); }

// A run that ends on one of these screens has done what the user wanted:
// the mouse was up to date (03) or has been updated (09). Every front end
// judges a run's end by this.
constexpr bool IsSuccessScreen(ScreenId screen) {
    return screen == ScreenId::Screen03 || screen == ScreenId::Screen09;
}

}  // namespace zeltar
