// The demo: the simulated mouse, configured by a profile in the program
// folder or named on the command line, running faster by a time scale:
//   ZELTARUpdaterDemo.exe [--program-folder DIR] [--simulate PROFILE] [--time-scale N] [--trace FILE]
// The options are the other front ends' (frontend/front_end_options.h);
// --profile is the demo's older spelling of --simulate. The demo always
// simulates, so --time-scale needs no --simulate here.
#include "frontend/mouse_simulation.h"
#include "platform/win32/gui/app/device_backend.h"

namespace zeltar::gui {

namespace {
// Without it the demo shows a mouse with the profile's defaults.
const char kDefaultProfileName[] = "simulated-mouse.ini";
}  // namespace

const ProgramSyntax& ThisProgramSyntax() {
    static const ProgramSyntax kSyntax{
        "ZELTARUpdaterDemo",
        {kProgramFolderRow,
         {{kSimulateOption.name, kSimulateOption.valueName, "--profile"}, kSimulateRow.sets, kSimulateRow.help},
         kTimeScaleRow,
         kTraceRow},
        {}};
    return kSyntax;
}

DeviceChoice ChooseDevices() {
    DeviceChoice choice;
    choice.platformMouse = PlatformMouse::kNotUsed;
    choice.simulation = std::make_unique<ProfiledMouseSimulation>(kDefaultProfileName);
    return choice;
}

}  // namespace zeltar::gui
