#pragma once
// What the terminal front end takes from the platform it runs on.
#include <memory>

#include "device/hid_platform.h"

namespace zeltar {

// The platform's HID backend.
std::unique_ptr<HidPlatform> CreateNativeHidPlatform();

// How a user gets permission to open the mouse on this platform.
const char* NativeAccessDeniedHelp();

// Whether standard input and output are interactive terminals.
bool StdinIsTerminal();
bool StdoutIsTerminal();

}  // namespace zeltar
