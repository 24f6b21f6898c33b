#pragma once
// What tells the product and the demo apart: the options each takes and
// the mouse each runs on (the product's on the HID bus, the demo's
// simulated one). Each executable links one definition of these; the rest
// of the start is the session's (frontend/updater_session.h) on the
// platform's host (frontend/platform_session_host.h).
#include <memory>

#include "frontend/front_end_options.h"
#include "frontend/platform_session_host.h"
#include "frontend/updater_session.h"

namespace zeltar::gui {

// The program's table of options; without --help, a usage error ends with
// the program's synopsis.
const ProgramSyntax& ThisProgramSyntax();

struct DeviceChoice {
    // The mouse on the HID bus: the product's; not the demo's.
    PlatformMouse platformMouse = PlatformMouse::kUsed;
    // The simulated mouse; null in the product.
    std::unique_ptr<MouseSimulation> simulation;
};

DeviceChoice ChooseDevices();

}  // namespace zeltar::gui
