/*
 * Pins the text output of the console front end by writing to a string stream and comparing it
 * with exact expected text. The second Console argument says whether the output is a terminal:
 * with false, progress comes out as plain lines, with true as a bar that is redrawn in place.
 * TerminalView and AccessNotice are tested through such a Console, so their expected text includes
 * its line ends. DeniedBackend stands in for the device layer, and the folder test needs no
 * console at all.
 */
#include "frontend/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontend/access_notice.h"
#include "frontend/program_folder_services.h"
#include "cli/terminal_view.h"

namespace zeltar {
namespace {

TEST(ProgressBarText, FillsInProportionAndHoldsTheValueToTheBarsRange) {
    EXPECT_EQ(ProgressBarText(0, 10), "[----------]   0%");
    EXPECT_EQ(ProgressBarText(2, 10), "[----------]   2%");
    // The filled part is rounded down: 55 percent of 10 cells is 5.5, which gives five marks, and
    // 2 percent gives none.
    EXPECT_EQ(ProgressBarText(55, 10), "[#####-----]  55%");
    EXPECT_EQ(ProgressBarText(100, 10), "[##########] 100%");
    EXPECT_EQ(ProgressBarText(101, 10), "[##########] 100%");
    EXPECT_EQ(ProgressBarText(-5, 10), "[----------]   0%");
}

TEST(Console, PlainLinesOnlyForNewPercentagesWhenNotATerminal) {
    std::ostringstream out;
    Console console(out, false);
    // The second 2 prints nothing, and 101 is held to 100, which is already printed, so five calls
    // give three lines.
    for (int value : {2, 2, 3, 100, 101}) console.Progress(value);
    console.Line("[07] Update Completed");
    EXPECT_EQ(out.str(), "Writing: 2%\nWriting: 3%\nWriting: 100%\n[07] Update Completed\n");
}

TEST(Console, RedrawsOneBarOnATerminalAndEndsItBeforeTheNextLine) {
    std::ostringstream out;
    Console console(out, true);
    console.Progress(2);
    console.Progress(50);
    console.Line("done");
    std::string text = out.str();
    // The last line end closes "done", four letters and its own line end, so the one before it
    // lies exactly 5 characters earlier. An extra line end between redraws would move the first
    // match.
    EXPECT_EQ(text.find('\n'), text.rfind('\n') - 5) << text;  // one line end before "done"
    EXPECT_NE(text.find("\rWriting ["), std::string::npos);
    EXPECT_NE(text.find(" 50%\ndone\n"), std::string::npos) << text;
}

TEST(TerminalView, PrintsScreensByTheirSetNameWithTheirLabelTexts) {
    std::ostringstream out;
    Console console(out, false);
    TerminalView view(console);
    view.BeginScreen(ScreenId::Screen05);
    // The background number adds nothing to the expected text.
    view.SetBackground(13);
    view.SetLabelText(ControlId::ConfiguredLabel, "3.08");
    view.SetLabelText(ControlId::DeviceLabel, "3.07");
    view.SetLabelText(ControlId::FileLabel, "3.08");
    view.BeginScreen(ScreenId::Screen02);
    EXPECT_EQ(out.str(),
              "[05] Update firmware\n"
              "     Configured firmware: 3.08\n"
              "     Mouse firmware: 3.07\n"
              "     Package firmware: 3.08\n"
              "[02] Can not find\n");
    EXPECT_EQ(view.LastScreen(), ScreenId::Screen02);
    EXPECT_FALSE(view.Ended());
    view.EndDialog();
    EXPECT_TRUE(view.Ended());
}

class DeniedBackend : public HidPlatform {
public:
    bool denied = false;
    std::vector<std::string> ListInterfaces() override { return {}; }
    HidHandle Open(const std::string&) override { return kNoHidHandle; }
    bool GetAttributes(HidHandle, uint16_t&, uint16_t&) override { return false; }
    bool GetCollection(HidHandle, uint16_t&, uint16_t&) override { return false; }
    bool SetFeature(HidHandle, const uint8_t*, size_t) override { return false; }
    bool GetFeature(HidHandle, uint8_t*, size_t) override { return false; }
    // Stays "access denied" even while denied is false, so the silent first step below shows that
    // this code alone does not bring out the notice.
    uint32_t LastError() override { return kErrorAccessDenied; }
    void Close(HidHandle) override {}
    bool SawAccessDenied() const override { return denied; }
};

TEST(AccessNotice, ExplainsTheMissingPermissionOnceAndOnlyWhenItWasTheReason) {
    std::ostringstream out;
    Console console(out, false);
    DeniedBackend backend;
    AccessNotice notice(console, backend, "install the rule");

    notice.AfterFind(false);
    EXPECT_EQ(out.str(), "");
    backend.denied = true;
    // A device that was found needs no explanation, and this silent call must not use up the
    // single notice, which the next call still prints.
    notice.AfterFind(true);
    EXPECT_EQ(out.str(), "");
    notice.AfterFind(false);
    notice.AfterFind(false);
    EXPECT_EQ(out.str(), "The mouse is connected, but this user may not open it.\ninstall the rule\n");
}

TEST(ProgramFolder, TrailingSeparatorsGoExceptAtARoot) {
    EXPECT_EQ(WithoutTrailingSeparators("demo/", '/'), "demo");
    EXPECT_EQ(WithoutTrailingSeparators("demo//", '/'), "demo");
    EXPECT_EQ(WithoutTrailingSeparators("/", '/'), "/");
    EXPECT_EQ(WithoutTrailingSeparators("C:\\demo\\", '\\'), "C:\\demo");
    // The separator stays here because on Windows "C:" without it means the current folder of that
    // drive, not its root.
    EXPECT_EQ(WithoutTrailingSeparators("C:\\", '\\'), "C:\\");
    EXPECT_EQ(WithoutTrailingSeparators("demo", '/'), "demo");
}

}  // namespace
}  // namespace zeltar
