#pragma once
// The HID backend of the platform the program runs on. Defined by the
// platform layer (src/platform/linux, src/platform/win32), like the
// platform's system services, so only programs and their tests call it.
#include <memory>

#include "device/hid_platform.h"

namespace zeltar {

// The platform's HID backend; null when the system's HID interface cannot be used.
std::unique_ptr<HidPlatform> CreateNativeHidPlatform();

// How a user gets permission to open the mouse on this platform.
const char* NativeAccessDeniedHelp();

}  // namespace zeltar
