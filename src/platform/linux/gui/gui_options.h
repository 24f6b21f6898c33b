#pragma once
// The command line of the window front end zeltar-updater.
#include <string>
#include <vector>

namespace zeltar::gui {

struct GuiOptions {
    std::string programFolder;    // --program-folder DIR; empty: the executable's folder
    std::string simulateProfile;  // --simulate PROFILE; empty: the mouse on hidraw
    double timeScale = 1.0;       // --time-scale N (only with --simulate): N times faster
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
