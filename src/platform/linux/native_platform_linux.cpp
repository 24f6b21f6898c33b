#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "base/terminal.h"
#include "device/native_hid_platform.h"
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

// A closed terminal (SIGHUP) and Ctrl+\ (SIGQUIT) would end the write as
// surely as Ctrl+C does; a closed pipe only loses output.
constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
struct sigaction previousActions[sizeof kHeldSignals / sizeof kHeldSignals[0]];

const char kHeldNote[] = "\nThe mouse is being written: the updater ends when it is done.\n";
// The note is written for the first held signal only; a user pressing
// Ctrl+C again and again gets no screenful of it.
volatile sig_atomic_t noteWritten = 0;

void NoteHeldSignal(int) {
    if (noteWritten) return;
    noteWritten = 1;
    // Only async-signal-safe calls here; a failed write changes nothing.
    ssize_t ignored = write(STDERR_FILENO, kHeldNote, sizeof kHeldNote - 1);
    (void)ignored;
}

}  // namespace

void HoldInterrupts(bool hold) {
    if (hold) noteWritten = 0;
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
