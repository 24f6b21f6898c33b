/*
 * Looks up the words of a screen and of its version labels in two constant tables and joins them
 * into text for screen readers. ScreenMessageText builds on ScreenWordingOf and
 * LabelAccessibleName on LabelCaption, so a change in a table reaches both the single parts and
 * the joined text. A screen or label without a row gives empty text, except for the package label,
 * which has a default caption. The tables never change, so the calls can come in any order.
 */
#include "skin/screen_texts.h"

#include <array>

namespace zeltar {

namespace {

// The views point at string literals, so what a lookup returns stays valid for the whole run.
struct ScreenWordingRow {
    ScreenId screen;
    std::string_view headline;
    std::string_view explanation;
};

// The length is written out and must follow the rows: with too few rows, the array ends in
// zero-valued ones that the search still compares.
const std::array<ScreenWordingRow, 10> kScreenWordings = {{
    {ScreenId::Screen01, "The firmware package cannot be used",
     "The package or the updater's config.ini is missing, damaged or does not fit your mouse. Which file was "
     "refused, and why, is shown below.\n"
     "Reinstall the updater, then start it again."},
    {ScreenId::Screen02, "Cannot find your mouse",
     "Your ZELTAR mouse was not found on this computer.\n"
     "Plug it into a USB port. If the updater does not go on by itself, close it and start it again."},
    {ScreenId::Screen03, "Firmware is up to date",
     "Your mouse already has the firmware of this package. No update is needed."},
    {ScreenId::Screen04, "Your mouse has newer firmware",
     "Cancel keeps the newer firmware on your mouse. OK downgrades it to the older firmware of this package."},
    {ScreenId::Screen05, "Update your mouse's firmware",
     "This package has newer firmware for your mouse.\n"
     "Press OK to update. Keep the mouse plugged in until the updater shows the mouse's version again."},
    {ScreenId::Screen06, "The updater encountered a problem",
     "The mouse did not answer as the updater expected, or this package cannot be used with it. Unplug the "
     "mouse, plug it in again and start the updater again. What failed is written in the log file ZELTARLog.log, "
     "in the folder Varnel/ZELTAR/Log of your user data."},
    {ScreenId::Screen07, "Restarting your mouse\u2026",
     "The firmware of this package has been written. Your mouse now restarts with it; please wait a moment.\n"
     "Do not unplug the mouse while it restarts."},
    {ScreenId::Screen09, "Firmware written",
     "After its restart, your mouse's firmware version shows here.\n"
     "It should be the version of this package. Press OK to close."},
    {ScreenId::Screen10, "Writing the firmware\u2026",
     "The firmware of this package is written to your mouse. First the mouse may restart to take it: the bar "
     "then stays empty for up to 15 seconds, and fills as it is written.\n"
     "Do not unplug the mouse or close the updater."},
    {ScreenId::Screen11, "Please exit ZELTAR Software",
     "ZELTAR Software, the mouse's configuration program, is running and uses the mouse. Close it, also from the "
     "notification area, then start the updater again."},
}};

// Screen and label together are the key. A row with an empty caption is not the same as no row: it
// suppresses the default that LabelCaption would otherwise give.
struct CaptionRow {
    ScreenId screen;
    ControlId label;
    std::string_view caption;
};

// One word for each thing on every screen: the mouse's version is "Your
// mouse", the package's "This package" beside it and "Package" in the
// title bar.
constexpr std::string_view kPackageCaption = "Package";
constexpr std::string_view kMouseCaption = "Your mouse";
constexpr std::string_view kFileCaption = "This package";

// The package version's caption stands on every screen but 01 and 11,
// where nothing was read that a version could come from.
const std::array<CaptionRow, 8> kVersionCaptions = {{
    {ScreenId::Screen03, ControlId::DeviceLabel, kMouseCaption},
    {ScreenId::Screen04, ControlId::DeviceLabel, kMouseCaption},
    {ScreenId::Screen04, ControlId::FileLabel, kFileCaption},
    {ScreenId::Screen05, ControlId::DeviceLabel, kMouseCaption},
    {ScreenId::Screen05, ControlId::FileLabel, kFileCaption},
    {ScreenId::Screen09, ControlId::DeviceLabel, kMouseCaption},
    {ScreenId::Screen01, ControlId::ConfiguredLabel, ""},
    {ScreenId::Screen11, ControlId::ConfiguredLabel, ""},
}};

}  // namespace

ScreenWording ScreenWordingOf(ScreenId screen) {
    for (const ScreenWordingRow& row : kScreenWordings) {
        if (row.screen == screen) return {row.headline, row.explanation};
    }
    // Both views are empty here, which ScreenMessageText turns into an empty text without a stray
    // line break.
    return {};
}

std::string ScreenMessageText(ScreenId screen, std::string_view logFile) {
    const ScreenWording wording = ScreenWordingOf(screen);
    std::string text(wording.headline);
    // The line break belongs to the explanation, so a headline alone ends without one.
    if (!wording.explanation.empty()) {
        text += '\n';
        text += wording.explanation;
    }
    if (screen == ScreenId::Screen06 && !logFile.empty()) {
        text += "\nThe log file's path: ";
        text += logFile;
    }
    return text;
}

std::string_view LabelCaption(ScreenId screen, ControlId label) {
    // The rows come before the default. ConfiguredLabel on Screen01 matches its empty row and
    // returns nothing; on Screen05 it has no row and falls through to "Package".
    for (const CaptionRow& row : kVersionCaptions) {
        if (row.screen == screen && row.label == label) return row.caption;
    }
    return label == ControlId::ConfiguredLabel ? kPackageCaption : std::string_view{};
}

std::string LabelAccessibleName(ScreenId screen, ControlId label, const std::string& value) {
    std::string name(LabelCaption(screen, label));
    if (!value.empty()) {
        // The space goes in only between two parts. On Screen01 the configured label has no
        // caption, so a value of "3.07" is named "3.07" with no leading space.
        if (!name.empty()) name += ' ';
        name += value;
    }
    return name;
}

}  // namespace zeltar
