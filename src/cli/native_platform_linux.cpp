#include <unistd.h>

#include "cli/native_platform.h"
#include "platform/linux/hidraw_platform.h"

namespace zeltar {

std::unique_ptr<HidPlatform> CreateNativeHidPlatform() { return std::make_unique<HidrawPlatform>(); }

const char* NativeAccessDeniedHelp() {
    return "Install the udev rule that comes with the updater, then unplug the mouse and plug it in again:\n"
           "  sudo cp dist/linux/70-zeltar-mouse.rules /etc/udev/rules.d/\n"
           "  sudo udevadm control --reload-rules && sudo udevadm trigger";
}

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace zeltar
