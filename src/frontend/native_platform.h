#pragma once
// What the terminal front end takes from the platform it runs on.
#include <memory>

#include "device/hid_platform.h"

namespace zeltar {

// The platform's HID backend.
std::unique_ptr<HidPlatform> CreateNativeHidPlatform();

// How a user gets permission to open the mouse on this platform.
const char* NativeAccessDeniedHelp();

// While the mouse is being written, an interrupt from the terminal (Ctrl+C,
// Ctrl+\, a termination request, a closed terminal or pipe) must not end
// the process half way: with hold true such interrupts are held, the first
// one prints a note, and the run goes on to its end; with hold false the
// system's usual handling comes back.
void HoldInterrupts(bool hold);

// Whether standard input and output are interactive terminals.
bool StdinIsTerminal();
bool StdoutIsTerminal();

}  // namespace zeltar
