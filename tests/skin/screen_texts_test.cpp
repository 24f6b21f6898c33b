#include <gtest/gtest.h>

#include <string>

#include "skin/screen_texts.h"

namespace zeltar {
namespace {

TEST(ScreenTextsTest, EveryScreenHasAHeadlineAndAnExplanation) {
    for (ScreenId screen : kAllScreens) {
        const ScreenWording wording = ScreenWordingOf(screen);
        EXPECT_FALSE(wording.headline.empty()) << ScreenNumber(screen);
        EXPECT_FALSE(wording.explanation.empty()) << ScreenNumber(screen);
    }
}

TEST(ScreenTextsTest, MessageIsTheHeadlineThenTheExplanation) {
    EXPECT_EQ(ScreenMessageText(ScreenId::Screen03),
              "Firmware is up to date\nYour mouse already has the firmware of this package. No update is needed.");
}

// The image names the log's folder only as one of the user's data; where it
// lies depends on the user's settings, so screen 06's text ends with the
// path the program gives, and no other screen's takes it.
TEST(ScreenTextsTest, ScreenSixEndsWithTheLogFilesRealPath) {
    const std::string path = "/home/u/state/Varnel/ZELTAR/Log/ZELTARLog.log";
    const std::string withPath = ScreenMessageText(ScreenId::Screen06, path);
    EXPECT_EQ(withPath, ScreenMessageText(ScreenId::Screen06) + "\nThe log file's path: " + path);
    EXPECT_NE(ScreenMessageText(ScreenId::Screen06).find("Varnel/ZELTAR/Log of your user data"), std::string::npos);
    EXPECT_EQ(ScreenMessageText(ScreenId::Screen02, path), ScreenMessageText(ScreenId::Screen02));
}

// Wording that stands while the run goes on must not claim an outcome the
// run may still take back: 07 stands while the mouse restarts, 09 before the
// mouse is found again, 10 from before the first block to the last.
TEST(ScreenTextsTest, ScreensOfAnUnfinishedRunClaimNoOutcome) {
    for (ScreenId screen : {ScreenId::Screen07, ScreenId::Screen09, ScreenId::Screen10}) {
        const std::string text = ScreenMessageText(screen);
        for (const char* claim : {"complete", "finished", "success", "ready", "Checking", "Preparing"}) {
            EXPECT_EQ(text.find(claim), std::string::npos) << ScreenNumber(screen) << " says " << claim;
        }
    }
}

TEST(ScreenTextsTest, LabelsAreNamedByTheirCaptionAndValue) {
    struct Case {
        ScreenId screen;
        ControlId label;
        const char* value;
        const char* name;
    } cases[] = {
        {ScreenId::Screen05, ControlId::DeviceLabel, "3.07", "Your mouse 3.07"},
        {ScreenId::Screen05, ControlId::FileLabel, "3.08", "This package 3.08"},
        {ScreenId::Screen04, ControlId::FileLabel, "3.06", "This package 3.06"},
        {ScreenId::Screen03, ControlId::DeviceLabel, "3.08", "Your mouse 3.08"},
        {ScreenId::Screen09, ControlId::DeviceLabel, "3.08", "Your mouse 3.08"},
        // Screen 09 names the label before the mouse has answered.
        {ScreenId::Screen09, ControlId::DeviceLabel, "", "Your mouse"},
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
