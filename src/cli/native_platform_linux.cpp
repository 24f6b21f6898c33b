#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "cli/native_platform.h"
#include "platform/linux/hidraw_platform.h"

namespace zeltar {

std::unique_ptr<HidPlatform> CreateNativeHidPlatform() { return std::make_unique<HidrawPlatform>(); }

const char* NativeAccessDeniedHelp() {
    return "Install the udev rule that comes with the updater, then unplug the mouse and plug it in again:\n"
           "  sudo cp dist/linux/70-zeltar-mouse.rules /etc/udev/rules.d/\n"
           "  sudo udevadm control --reload-rules && sudo udevadm trigger";
}

namespace {

constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGPIPE};
struct sigaction previousActions[sizeof kHeldSignals / sizeof kHeldSignals[0]];

const char kHeldNote[] = "\nThe mouse is being written: the updater ends when it is done.\n";

void NoteHeldSignal(int) {
    // Only async-signal-safe calls here; a failed write changes nothing.
    ssize_t ignored = write(STDERR_FILENO, kHeldNote, sizeof kHeldNote - 1);
    (void)ignored;
}

}  // namespace

void HoldInterrupts(bool hold) {
    for (size_t i = 0; i < sizeof kHeldSignals / sizeof kHeldSignals[0]; ++i) {
        if (hold) {
            struct sigaction action;
            std::memset(&action, 0, sizeof action);
            action.sa_handler = kHeldSignals[i] == SIGPIPE ? SIG_IGN : NoteHeldSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(kHeldSignals[i], &action, &previousActions[i]);
        } else {
            sigaction(kHeldSignals[i], &previousActions[i], nullptr);
        }
    }
}

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace zeltar
