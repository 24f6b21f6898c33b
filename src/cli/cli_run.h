#pragma once
// The terminal front end as a function, so that tests run it in-process
// with their own streams, services and single-instance lock.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/exit_codes.h"
#include "frontend/updater_session.h"

namespace zeltar {

// What the front end gets from the process it runs in.
struct CliHost {
    // The platform's services, HID backend, lock and environment
    // (frontend/platform_session_host.h); the front end adds its simulated mouse.
    SessionHost session;
    Sleeper* sleeper = nullptr;        // the platform's exact waits; may be null
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    bool inIsTerminal = false;   // questions may be asked on in
    bool outIsTerminal = false;  // out can show a redrawn progress bar
    // Holds (true) or releases (false) the terminal's interrupts while the
    // mouse is being written; may be empty.
    std::function<void(bool hold)> holdInterrupts;
};

// Runs the front end with the arguments after the program name; returns
// the exit status (base/exit_codes.h): success when the run ends on a
// success screen, on screen 09 only with the package's version on the mouse.
int RunUpdaterCli(const std::vector<std::string>& args, const CliHost& host);

}  // namespace zeltar
