#include "skin/screen_texts.h"

#include <array>

namespace zeltar {

namespace {

// One row per screen. linuxExplanation is empty where Linux shares the
// Windows wording.
struct ScreenWordingRow {
    ScreenId screen;
    std::string_view headline;
    std::string_view explanation;
    std::string_view linuxExplanation;
};

const std::array<ScreenWordingRow, 10> kScreenWordings = {{
    {ScreenId::Screen01, "Firmware file incorrect",
     "The firmware package or its configuration file (config.ini) is missing, damaged or does not match.\n"
     "Please reinstall the updater and try again.",
     ""},
    {ScreenId::Screen02, "Cannot find your mouse",
     "Your ZELTAR mouse was not found on this computer.\n"
     "Plug the mouse into a USB port, then close the updater and start it again.",
     ""},
    {ScreenId::Screen03, "Firmware is up to date",
     "Your mouse already runs the firmware of this package. No update is needed.", ""},
    {ScreenId::Screen04, "Your mouse has newer firmware",
     "Cancel keeps the newer firmware that your mouse has. OK installs the older firmware of this package instead.",
     ""},
    {ScreenId::Screen05, "Update your mouse firmware",
     "New firmware is available for your mouse.\n"
     "Press OK to update. Keep the mouse plugged in until the update has finished.",
     ""},
    {ScreenId::Screen06, "The updater encountered a problem",
     "The mouse did not answer as expected, or this package cannot be installed on it. Reconnect the mouse, then "
     "run the updater again. What failed is written in the log ZELTARLog.log, in the folder Varnel/ZELTAR/Log of "
     "your user data.",
     "The mouse did not answer as expected, or this package cannot be installed on it. Reconnect the mouse, then "
     "run the updater again. What failed is written in the log ZELTARLog.log, in the folder "
     "~/.local/state/Varnel/ZELTAR/Log."},
    {ScreenId::Screen07, "Update completed",
     "The firmware has been written. Your mouse is restarting now, please wait a moment.\n"
     "Do not unplug the mouse while it restarts.",
     ""},
    {ScreenId::Screen09, "Update finished",
     "Checking your mouse\u2026 its firmware version shows below.\n"
     "When it shows, your mouse is ready. Press OK to close.",
     ""},
    {ScreenId::Screen10, "Updating firmware\u2026",
     "Preparing your mouse, then writing the firmware\u2026 The bar starts to move once the writing begins.\n"
     "Do not unplug the mouse or close the updater.",
     ""},
    {ScreenId::Screen11, "Please exit ZELTAR Software",
     "ZELTAR Software, the mouse's configuration program, is running and uses the mouse. Close it, also from the "
     "notification area, then start the updater again.",
     ""},
}};

struct CaptionRow {
    ScreenId screen;
    ControlId label;
    std::string_view caption;
};

constexpr std::string_view kPackageCaption = "Package";
constexpr std::string_view kMouseFirmware = "Firmware on your mouse";

// The package version's caption stands on every screen but 01 and 11,
// where nothing was read that a version could come from.
const std::array<CaptionRow, 8> kVersionCaptions = {{
    {ScreenId::Screen03, ControlId::DeviceLabel, kMouseFirmware},
    {ScreenId::Screen04, ControlId::DeviceLabel, kMouseFirmware},
    {ScreenId::Screen04, ControlId::FileLabel, "Firmware in this package"},
    {ScreenId::Screen05, ControlId::DeviceLabel, "Installed"},
    {ScreenId::Screen05, ControlId::FileLabel, "New version"},
    {ScreenId::Screen09, ControlId::DeviceLabel, kMouseFirmware},
    {ScreenId::Screen01, ControlId::ConfiguredLabel, ""},
    {ScreenId::Screen11, ControlId::ConfiguredLabel, ""},
}};

}  // namespace

ScreenWording ScreenWordingOf(ScreenId screen, WordingPlatform platform) {
    for (const ScreenWordingRow& row : kScreenWordings) {
        if (row.screen != screen) continue;
        const bool linuxVariant = platform == WordingPlatform::Linux && !row.linuxExplanation.empty();
        return {row.headline, linuxVariant ? row.linuxExplanation : row.explanation};
    }
    return {};
}

std::string ScreenMessageText(ScreenId screen, WordingPlatform platform) {
    const ScreenWording wording = ScreenWordingOf(screen, platform);
    std::string text(wording.headline);
    if (!wording.explanation.empty()) {
        text += '\n';
        text += wording.explanation;
    }
    return text;
}

std::string_view LabelCaption(ScreenId screen, ControlId label) {
    for (const CaptionRow& row : kVersionCaptions) {
        if (row.screen == screen && row.label == label) return row.caption;
    }
    return label == ControlId::ConfiguredLabel ? kPackageCaption : std::string_view{};
}

std::string LabelAccessibleName(ScreenId screen, ControlId label, const std::string& value) {
    std::string name(LabelCaption(screen, label));
    if (!value.empty()) {
        if (!name.empty()) name += ' ';
        name += value;
    }
    return name;
}

}  // namespace zeltar
