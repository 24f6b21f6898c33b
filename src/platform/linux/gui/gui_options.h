#pragma once
// The command line of the window front end zeltar-updater: its table of
// options, read, checked and explained by the front ends' one reader
// (frontend/front_end_options.h).
#include "frontend/front_end_options.h"

namespace zeltar::gui {

// As the program names itself in its messages.
constexpr const char* kGuiProgramName = "zeltar-updater";

// --program-folder, --simulate, --time-scale (only with --simulate),
// --trace, --help, --version.
const ProgramSyntax& GuiSyntax();

}  // namespace zeltar::gui
