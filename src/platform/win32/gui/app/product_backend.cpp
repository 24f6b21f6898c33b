// The product's device: the mouse on the HID bus, with the protocol's real waits.
#include "platform/win32/gui/app/device_backend.h"
#include "platform/win32/win32_hid_platform.h"

namespace zeltar::gui {

bool CreateDeviceBackend(SystemServices&, DeviceBackend& backend, std::wstring&) {
    backend.sleeper = CreatePlatformSleeper();
    backend.clock = std::make_unique<RealClock>(1.0, backend.sleeper.get());
    backend.hid = std::make_unique<Win32HidPlatform>();
    return true;
}

}  // namespace zeltar::gui
