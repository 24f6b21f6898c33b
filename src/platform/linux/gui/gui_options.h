#pragma once
// The command line of the window front end zeltar-updater.
#include <string>
#include <vector>

#include "frontend/updater_session.h"

namespace zeltar::gui {

struct GuiOptions {
    // --program-folder, --simulate, --time-scale (only with --simulate) and
    // --trace, as every front end reads them.
    SessionOptions session;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name by the rules of every front
// end (base/command_line.h). False with a message for an unknown option, a
// missing or bad value, an option given twice, a stray argument or
// --time-scale without --simulate.
bool ParseGuiOptions(const std::vector<std::string>& args, GuiOptions& options, std::string& error);

std::string GuiUsage();
std::string GuiVersion(const std::string& version);

}  // namespace zeltar::gui
