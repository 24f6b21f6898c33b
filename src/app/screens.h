#pragma once
// Screen switching. Each switch lays the dialog out for its screen (on the
// UI thread, through the context's dispatcher) and does what the screen
// means besides drawing: screen 06 drops the offer and the device link,
// screen 07 marks the update done, screen 09 looks for the mouse again.
#include <cstdint>

#include "app/device_detection.h"
#include "app/updater_context.h"

namespace zeltar {

// The screens that exist: 01 to 11 without 08 (skin set 08 is never shown).
void ShowScreen01(UpdaterContext& ctx);
void ShowScreen02(UpdaterContext& ctx);
void ShowScreen03(UpdaterContext& ctx);
void ShowScreen04(UpdaterContext& ctx);
void ShowScreen05(UpdaterContext& ctx);
void ShowScreen06(UpdaterContext& ctx);
void ShowScreen07(UpdaterContext& ctx);
void ShowScreen09(UpdaterContext& ctx);
void ShowScreen10(UpdaterContext& ctx);
void ShowScreen11(UpdaterContext& ctx);

// Screen 10's progress: stores P in the context and gives it to the bar.
void ShowProgress(UpdaterContext& ctx, int32_t percent);

// Screen 09's search for the mouse: one search, then these.
constexpr SearchSchedule kReturnSearch{10, 1000};

}  // namespace zeltar
