#pragma once
// The terminal front end as a function, so that tests run it in-process
// with their own streams, services and single-instance lock.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/single_instance.h"
#include "base/system_services.h"
#include "device/hid_platform.h"

namespace zeltar {

// Exit status of the terminal front end.
enum CliExitCode : int {
    kExitSuccess = 0,   // the run ended on screen 03, or on 09 with the package's version on the mouse
    kExitFailure = 1,   // any other end
    kExitDeclined = 2,  // an offered update or downgrade was declined
    kExitUsage = 64,    // a usage error
};

// What the front end gets from the process it runs in.
struct CliHost {
    SystemServices* system = nullptr;  // the platform's services
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    bool inIsTerminal = false;   // questions may be asked on in
    bool outIsTerminal = false;  // out can show a redrawn progress bar
    // The platform's HID backend (without --simulate).
    std::function<std::unique_ptr<HidPlatform>()> openHidBackend;
    // The single-instance lock; null when another updater holds it.
    std::function<std::unique_ptr<SingleInstanceLock>()> acquireSingleInstance;
    // Holds (true) or releases (false) the terminal's interrupts while the
    // mouse is being written; may be empty.
    std::function<void(bool hold)> holdInterrupts;
    // How to get permission to open the mouse on this platform.
    std::string accessDeniedHelp;
};

// Runs the front end with the arguments after the program name; returns
// the exit status.
int RunUpdaterCli(const std::vector<std::string>& args, const CliHost& host);

}  // namespace zeltar
