#pragma once
// The terminal front end as a function, so that tests run it in-process
// with their own streams, services and single-instance lock.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "base/single_instance.h"
#include "base/exit_codes.h"
#include "base/clock.h"
#include "base/system_services.h"
#include "device/hid_platform.h"

namespace zeltar {

// What the front end gets from the process it runs in.
struct CliHost {
    SystemServices* system = nullptr;  // the platform's services
    Sleeper* sleeper = nullptr;        // the platform's exact waits; may be null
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
    // An environment variable's value, empty when it is not set ($ZELTAR_TRACE
    // names a trace file when --trace does not); may be empty.
    std::function<std::string(const std::string& name)> environment;
};

// Runs the front end with the arguments after the program name; returns
// the exit status (base/exit_codes.h): success when the run ends on a
// success screen, on screen 09 only with the package's version on the mouse.
int RunUpdaterCli(const std::vector<std::string>& args, const CliHost& host);

}  // namespace zeltar
