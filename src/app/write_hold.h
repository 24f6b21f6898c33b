#pragma once
// Sleep, hibernation and shutdown are held off while the mouse is written:
// a machine that goes to sleep or switches off half way leaves the mouse in
// its bootloader, and perhaps with a block half written. The hold begins
// with the enter-bootloader request (or with the start of the flash of a
// mouse found in its bootloader) and ends as the write ends, on screen 07
// or 06, whatever the outcome. The system's hold is taken and let go on the
// UI thread, through the context's dispatcher.
#include "app/updater_context.h"

namespace zeltar {

// The log line when the system gives no hold begins with this, then says
// why; the update goes on without the hold, and the user is not told.
constexpr const char* kNoHoldLogPrefix = "sleep and shutdown not held off: ";

// Takes the hold. Flash worker only.
void HoldOffSleepAndShutdown(UpdaterContext& ctx);
// Lets the hold go, if there is one. Flash worker only.
void LetSleepAndShutdownGo(UpdaterContext& ctx);

}  // namespace zeltar
