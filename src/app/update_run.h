#pragma once
// How a window runs the updater: the start-up check on the run's own
// thread, and at once the flash of a mouse found in its bootloader; the
// UI thread goes back to drawing and taking input. The user's OK then
// starts the write on the run's thread (ConfirmUpdate).
#include "app/updater_context.h"

namespace zeltar {

// False when the run has already ended or started.
bool StartRun(UpdaterContext& ctx);

}  // namespace zeltar
