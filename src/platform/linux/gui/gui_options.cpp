#include "platform/linux/gui/gui_options.h"

#include "base/command_line.h"
#include "frontend/front_end_options.h"

namespace zeltar::gui {

bool ParseGuiOptions(const std::vector<std::string>& args, GuiOptions& options, std::string& error) {
    static const CommandLineSyntax kSyntax{
        {kProgramFolderOption, kSimulateOption, kTimeScaleOption, kTraceOption, kHelpOption, kVersionOption}};
    CommandLine line;
    if (!ParseCommandLine(args, kSyntax, line, error)) return false;
    if (line.Has(kTimeScaleOption) && !ParseTimeScale(line.Value(kTimeScaleOption), options.session.timeScale, error)) {
        return false;
    }
    // The real mouse's waits are part of its protocol: only a simulation may go faster.
    error = OnlyWith(line, kTimeScaleOption, kSimulateOption);
    if (!error.empty()) return false;
    options.session.programFolder = line.Value(kProgramFolderOption);
    options.session.simulateProfile = line.Value(kSimulateOption);
    options.session.traceFile = line.Value(kTraceOption);
    options.help = line.Has(kHelpOption);
    options.version = line.Has(kVersionOption);
    return true;
}

std::string GuiUsage() {
    return "Usage: zeltar-updater [OPTION]...\n"
           "Updates the firmware of the ZELTAR mouse in a window.\n"
           "\n"
           "  --program-folder DIR  read config.ini, the package and the skin from DIR\n"
           "                        instead of the program's own folder\n"
           "  --simulate PROFILE    update a simulated mouse described by PROFILE\n"
           "  --time-scale N        with --simulate: run N times faster (every wait\n"
           "                        is N times shorter)\n"
           "  --trace FILE          write every event of the run to FILE (JSON Lines);\n"
           "                        without it, ZELTAR_TRACE in the environment may\n"
           "                        name the file\n"
           "  --help                show this text and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "A value that begins with '-' is given after '=', e.g. --simulate=-mouse.ini.\n"
           "\n"
           "Exit status: 0 when the run ends with the mouse up to date or updated,\n"
           "1 otherwise, 64 for a usage error.\n";
}

std::string GuiVersion(const std::string& version) { return "zeltar-updater " + version + "\n"; }

}  // namespace zeltar::gui
