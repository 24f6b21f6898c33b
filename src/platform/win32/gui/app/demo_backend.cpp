// The demo: the simulated mouse, configured by a profile in the program
// folder or named on the command line, running faster by a time scale:
//   ZELTARUpdaterDemo.exe [--program-folder DIR] [--simulate PROFILE] [--time-scale N] [--trace FILE]
// The options are the other front ends' (frontend/front_end_options.h);
// --profile is the demo's older spelling of --simulate.
#include "base/command_line.h"
#include "frontend/front_end_options.h"
#include "frontend/mouse_simulation.h"
#include "platform/win32/gui/app/device_backend.h"

namespace zeltar::gui {

namespace {
// Without it the demo shows a mouse with the profile's defaults.
const char kDefaultProfileName[] = "simulated-mouse.ini";
}  // namespace

bool ReadProgramOptions(const std::vector<std::string>& arguments, SessionOptions& options, std::string& error) {
    static const CommandLineSyntax kSyntax{{kProgramFolderOption,
                                            {kSimulateOption.name, kSimulateOption.valueName, "--profile"},
                                            kTimeScaleOption,
                                            kTraceOption}};
    CommandLine line;
    const bool usable = ParseCommandLine(arguments, kSyntax, line, error) &&
                        (!line.Has(kTimeScaleOption) ||
                         ParseTimeScale(line.Value(kTimeScaleOption), options.timeScale, error));
    if (!usable) {
        error += "\nUsage: ZELTARUpdaterDemo [--program-folder DIR] [--simulate PROFILE] [--time-scale N] [--trace FILE]";
        return false;
    }
    options.programFolder = line.Value(kProgramFolderOption);
    options.simulateProfile = line.Value(kSimulateOption);
    options.traceFile = line.Value(kTraceOption);
    return true;
}

DeviceChoice ChooseDevices() {
    DeviceChoice choice;
    choice.simulation = std::make_unique<ProfiledMouseSimulation>(kDefaultProfileName);
    return choice;
}

}  // namespace zeltar::gui
