/*
 * Keeps one process-wide pointer to the system services, without owning them: one reader aborts
 * with a message while none is installed, the other hands back null instead.
 */
#include "base/system_services.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zeltar {

namespace {
std::atomic<SystemServices*> installed{nullptr};
}

SystemServices& System() {
    SystemServices* services = installed.load();
    if (services == nullptr) {
        std::fputs("internal error: no system services installed\n", stderr);
        std::abort();
    }
    return *services;
}

void InstallSystem(SystemServices* services) { installed.store(services); }

SystemServices* InstalledSystem() { return installed.load(); }

}  // namespace zeltar
