#pragma once
// What tells the product and the demo apart: the options each takes and
// the mouse each runs on (the product's on the HID bus, the demo's
// simulated one). Each executable links one definition of these; the rest
// of the start is the session's (frontend/updater_session.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/hid_platform.h"
#include "frontend/updater_session.h"

namespace zeltar::gui {

// Reads the program's arguments; false with a message for the user that
// ends with the program's usage.
bool ReadProgramOptions(const std::vector<std::string>& arguments, SessionOptions& options, std::string& error);

struct DeviceChoice {
    // The mouse on the HID bus; empty in the demo.
    std::function<std::unique_ptr<HidPlatform>()> openNativeBackend;
    // The simulated mouse; null in the product.
    std::unique_ptr<MouseSimulation> simulation;
};

DeviceChoice ChooseDevices();

}  // namespace zeltar::gui
