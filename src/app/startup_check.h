#pragma once
// The start-up check that chooses the first screen, and the user's actions.
// The check runs on the run's thread (update_run.h), or on the terminal's
// and the tests' own; the actions run on the UI thread.
#include <cstdint>

#include "app/updater_context.h"

namespace zeltar {

constexpr const char* kConfigurationSoftwareTitle = "ZELTAR Software";
// "R500" mice refuse packages below this version.
constexpr const char* kMinimumVersionModelCode = "R500";
constexpr uint16_t kMinimumFileVersion = 308;

constexpr bool OffersFlash(int32_t updateMode) {
    return updateMode == kUpdateModeDowngrade || updateMode == kUpdateModeUpdate;
}

// The check: configuration software, configuration file, mouse, identity,
// package, minimum-version rule, comparison; it ends on the screen it
// shows, or with the flash-only worker running for a mouse found in its
// bootloader (on the run's own thread the flash follows there and then).
void RunStartupCheck(UpdaterContext& ctx);

// Close and Cancel; also every other wish to end the program (Enter,
// Escape, the system's close). While the flash worker runs, the end waits
// until the worker has ended, and the window says so at once
// (UpdaterContext::RequestEndByUser).
void CloseUpdater(UpdaterContext& ctx);

// OK: with an update or a downgrade offered, screen 10 and the
// enter-bootloader-and-flash worker; otherwise the same as Close. A press
// while the offer's worker runs starts nothing.
void ConfirmUpdate(UpdaterContext& ctx);

}  // namespace zeltar
