#pragma once
// What stands behind the device link: the mouse on the HID bus in the
// product, the simulated mouse in the demo. Each executable links one
// definition of CreateDeviceBackend.
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/system_services.h"
#include "device/hid_platform.h"

namespace zeltar::gui {

struct DeviceBackend {
    std::unique_ptr<Sleeper> sleeper;  // the clock's exact waits; outlives the clock
    std::unique_ptr<Clock> clock;
    std::unique_ptr<HidPlatform> hid;
};

// Fills backend; false with a message for the user when it cannot be made.
bool CreateDeviceBackend(SystemServices& system, DeviceBackend& backend, std::wstring& error);

}  // namespace zeltar::gui
