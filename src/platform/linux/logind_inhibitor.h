#pragma once
// Sleep, hibernation, shutdown and idle held off through systemd-logind: an
// inhibitor lock of mode "block", asked for on the system bus. logind keeps
// the lock while the file descriptor it hands out stays open.
#include <memory>
#include <string>

#include "base/system_services.h"

namespace zeltar {

// What the lock holds off, who holds it and why, as logind lists them.
constexpr const char* kInhibitWhat = "sleep:shutdown:idle";
constexpr const char* kInhibitWho = "ZELTAR firmware updater";
constexpr const char* kInhibitWhy = "Writing the mouse's firmware";
constexpr const char* kInhibitMode = "block";

// Null, with why set, when there is no system bus or logind gives no lock.
std::unique_ptr<SleepShutdownHold> InhibitSleepAndShutdown(std::string& why);

}  // namespace zeltar
