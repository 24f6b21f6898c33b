/*
 * Checks the text that the console front end shows, by writing into string streams and comparing
 * the result. Console gets a flag that says whether its output is a terminal: with it, progress
 * redraws one line, without it each new percentage gets a line of its own. AccessNotice sends its
 * lines through a Console here, and the path helper is tested on plain strings.
 */
#include "frontend/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontend/access_notice.h"
#include "frontend/program_folder_services.h"
#include "support/no_hid_interfaces.h"

namespace zeltar {
namespace {

// Only full tenths fill a cell of a ten-cell bar: 55 gives five, 2 gives none. Values outside 0 to
// 100 are held to the nearer end.
TEST(ProgressBarText, FillsInProportionAndHoldsTheValueToTheBarsRange) {
    EXPECT_EQ(ProgressBarText(0, 10), "[----------]   0%");
    EXPECT_EQ(ProgressBarText(2, 10), "[----------]   2%");
    EXPECT_EQ(ProgressBarText(55, 10), "[#####-----]  55%");
    EXPECT_EQ(ProgressBarText(100, 10), "[##########] 100%");
    EXPECT_EQ(ProgressBarText(101, 10), "[##########] 100%");
    EXPECT_EQ(ProgressBarText(-5, 10), "[----------]   0%");
}

TEST(Console, PlainLinesOnlyForNewPercentagesWhenNotATerminal) {
    std::ostringstream out;
    Console console(out, false);
    // The second 2 repeats a percentage, and 101 is held to 100, which has just been printed, so
    // five calls give three lines.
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
    // "done" and its line end take five characters, so the last line end lies five behind the
    // first.
    EXPECT_EQ(text.find('\n'), text.rfind('\n') - 5) << text;  // one line end before "done"
    EXPECT_NE(text.find("\rWriting ["), std::string::npos);
    EXPECT_NE(text.find(" 50%\ndone\n"), std::string::npos) << text;
}

// No mouse, and the search was refused for want of permission.
class DeniedBackend : public testing_support::NoHidInterfaces {
public:
    DeniedBackend() : NoHidInterfaces(kErrorAccessDenied) {}
    // Changed by the test between calls to play a search with and without a refusal.
    bool denied = false;
    bool SawAccessDenied() const override { return denied; }
};

TEST(AccessNotice, ExplainsTheMissingPermissionOnceAndOnlyWhenItWasTheReason) {
    std::ostringstream out;
    Console console(out, false);
    DeniedBackend backend;
    AccessNotice notice([&console](const std::string& line) { console.Line(line); }, backend, "install the rule");

    notice.AfterFind(false);
    EXPECT_EQ(out.str(), "");
    backend.denied = true;
    // A mouse was found, so the refusal is not worth a notice and must not use up the single one.
    notice.AfterFind(true);
    EXPECT_EQ(out.str(), "");
    notice.AfterFind(false);
    notice.AfterFind(false);
    EXPECT_EQ(out.str(), "The mouse is connected, but this user may not open it.\ninstall the rule\n");
}

// A separator that is the whole path, or follows a drive letter, stays, since without it the path
// would no longer name the root.
TEST(ProgramFolder, TrailingSeparatorsGoExceptAtARoot) {
    EXPECT_EQ(WithoutTrailingSeparators("demo/", '/'), "demo");
    EXPECT_EQ(WithoutTrailingSeparators("demo//", '/'), "demo");
    EXPECT_EQ(WithoutTrailingSeparators("/", '/'), "/");
    EXPECT_EQ(WithoutTrailingSeparators("C:\\demo\\", '\\'), "C:\\demo");
    EXPECT_EQ(WithoutTrailingSeparators("C:\\", '\\'), "C:\\");
    EXPECT_EQ(WithoutTrailingSeparators("demo", '/'), "demo");
}

}  // namespace
}  // namespace zeltar
