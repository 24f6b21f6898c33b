#include <gtest/gtest.h>

#include <string>

#include "skin/screen_texts.h"

namespace zeltar {
namespace {

TEST(ScreenTextsTest, EveryScreenHasAHeadlineAndAnExplanation) {
    for (ScreenId screen : kAllScreens) {
        for (WordingPlatform platform : {WordingPlatform::Windows, WordingPlatform::Linux}) {
            const ScreenWording wording = ScreenWordingOf(screen, platform);
            EXPECT_FALSE(wording.headline.empty()) << ScreenNumber(screen);
            EXPECT_FALSE(wording.explanation.empty()) << ScreenNumber(screen);
        }
    }
}

TEST(ScreenTextsTest, MessageIsTheHeadlineThenTheExplanation) {
    EXPECT_EQ(ScreenMessageText(ScreenId::Screen03, WordingPlatform::Windows),
              "Firmware is up to date\nYour mouse already runs the firmware of this package. No update is needed.");
}

// The log lies in the user's state folder on Linux, in the roaming
// application data on Windows: screen 06 names the one of its system.
TEST(ScreenTextsTest, ScreenSixNamesWhereTheLogLiesOnEachSystem) {
    const std::string onLinux = ScreenMessageText(ScreenId::Screen06, WordingPlatform::Linux);
    const std::string onWindows = ScreenMessageText(ScreenId::Screen06, WordingPlatform::Windows);
    EXPECT_NE(onLinux.find("~/.local/state/Varnel/ZELTAR/Log"), std::string::npos) << onLinux;
    EXPECT_EQ(onLinux.find("user data"), std::string::npos) << onLinux;
    EXPECT_NE(onWindows.find("Varnel/ZELTAR/Log of your user data"), std::string::npos) << onWindows;
}

TEST(ScreenTextsTest, LabelsAreNamedByTheirCaptionAndValue) {
    struct Case {
        ScreenId screen;
        ControlId label;
        const char* value;
        const char* name;
    } cases[] = {
        {ScreenId::Screen05, ControlId::DeviceLabel, "3.07", "Installed 3.07"},
        {ScreenId::Screen05, ControlId::FileLabel, "3.08", "New version 3.08"},
        {ScreenId::Screen04, ControlId::FileLabel, "3.06", "Firmware in this package 3.06"},
        {ScreenId::Screen09, ControlId::DeviceLabel, "3.08", "Firmware on your mouse 3.08"},
        // Screen 09 names the label before the mouse has answered.
        {ScreenId::Screen09, ControlId::DeviceLabel, "", "Firmware on your mouse"},
        {ScreenId::Screen02, ControlId::ConfiguredLabel, "3.08", "Package 3.08"},
        // No caption is painted where no package version can stand.
        {ScreenId::Screen01, ControlId::ConfiguredLabel, "", ""},
        {ScreenId::Screen11, ControlId::ConfiguredLabel, "", ""},
        {ScreenId::Screen02, ControlId::FileLabel, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelAccessibleName(c.screen, c.label, c.value), c.name) << ScreenNumber(c.screen);
    }
}

}  // namespace
}  // namespace zeltar
