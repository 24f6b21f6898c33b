/*
 * Supplies the Win32 HID backend, the advice for a mouse that another program holds, and terminal
 * tests through _isatty, which promises only a nonzero value, hence the comparison with 0.
 */
#include <io.h>

#include <cstdio>

#include "cli/native_platform.h"
#include "platform/win32/win32_hid_platform.h"

namespace zeltar {

std::unique_ptr<HidPlatform> CreateNativeHidPlatform() { return std::make_unique<Win32HidPlatform>(); }

const char* NativeAccessDeniedHelp() {
    return "Another program holds the mouse's command interface for itself: close it and run the updater again.";
}

bool StdinIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

}  // namespace zeltar
