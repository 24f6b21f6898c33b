/*
 * Supplies the hidraw backend, the udev help and the terminal tests, and swaps signal handlers
 * while the mouse is written. HoldInterrupts(true) saves the earlier actions in a file-wide array
 * and HoldInterrupts(false) puts them back, so the calls must alternate: a second hold in a row
 * would save the holding handlers as the earlier ones.
 */
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "cli/native_platform.h"
#include "platform/linux/hidraw_platform.h"

namespace zeltar {

std::unique_ptr<HidPlatform> CreateNativeHidPlatform() { return std::make_unique<HidrawPlatform>(); }

// The rule is spelt out in full: an installed updater has no source tree
// beside it to copy the rule file from.
const char* NativeAccessDeniedHelp() {
    return "Give the user at the seat access with a udev rule, then unplug the mouse and plug it in again:\n"
           "  sudo tee /etc/udev/rules.d/70-zeltar-mouse.rules <<'EOF'\n"
           "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"22d4\", ATTRS{idProduct}==\"1316\", TAG+=\"uaccess\"\n"
           "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"22d4\", ATTRS{idProduct}==\"1315\", TAG+=\"uaccess\"\n"
           "EOF\n"
           "  sudo udevadm control --reload-rules && sudo udevadm trigger";
}

namespace {

constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGPIPE};
struct sigaction previousActions[sizeof kHeldSignals / sizeof kHeldSignals[0]];

// An array rather than a pointer, so that sizeof gives the handler its length without a call.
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
            // SIGPIPE is dropped silently, since the closed pipe may be the very stderr that the
            // note would go to.
            action.sa_handler = kHeldSignals[i] == SIGPIPE ? SIG_IGN : NoteHeldSignal;
            sigemptyset(&action.sa_mask);
            // Lets system calls that can be restarted go on after the note instead of failing with
            // EINTR.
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
