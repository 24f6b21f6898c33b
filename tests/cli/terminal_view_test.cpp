/*
 * Runs one TerminalView through two screens on a non-terminal Console, checking the printed text
 * as a whole and then the state the view reports.
 */
#include "cli/terminal_view.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontend/console.h"

namespace zeltar {
namespace {

TEST(TerminalView, PrintsScreensByTheirSetNameWithTheirLabelTexts) {
    std::ostringstream out;
    Console console(out, false);
    TerminalView view(console);
    view.BeginScreen(ScreenId::Screen05);
    view.SetBackground(13);
    // Labels print in the order they are set, indented under their screen's title.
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
    // Only this call ends the view; moving to a second screen did not.
    view.EndDialog();
    EXPECT_TRUE(view.Ended());
}

}  // namespace
}  // namespace zeltar
