#pragma once
// Finding the mouse at start-up, in normal mode or, failing that, waiting
// for its bootloader; and reading its model code and firmware version.
#include <cstdint>
#include <functional>
#include <string>

#include "app/updater_context.h"
#include "device/commands.h"

namespace zeltar {

// Up to `attempts` searches for one product id, each failed one followed by a wait.
struct SearchSchedule {
    int attempts;
    uint32_t waitMs;
};
constexpr SearchSchedule kQuickBootloaderSearch{2, 1500};
// Also the flash sequence's search after the enter-bootloader request.
constexpr SearchSchedule kPatientBootloaderSearch{301, 1000};

constexpr const char* kBootloaderMessageCaption = "ZELTAR Firmware Updater Software";
constexpr const char* kBootloaderMessageText =
    "ZELTAR Firmware Updater Software is trying to find the bootloader device, this may take several minutes";

// Searches by the schedule; true once the link holds the mouse. afterMiss,
// when given, runs after each search that found nothing, before its wait.
// Once the run has ended (a window closed during the search) it searches
// no more and returns false.
bool SearchOnSchedule(UpdaterContext& ctx, uint16_t productId, const SearchSchedule& schedule,
                      const std::function<void()>& afterMiss = {});

// 1 with deviceMode 1 (normal) or 2 (bootloader) and the device link open;
// 0 with deviceMode 0 when the mouse was not found. The message between the
// quick and the patient phase waits for the user; during the patient phase
// the run is waiting (UpdaterContext::SetWaiting), and a mouse plugged in
// in its normal mode is found as well as its bootloader.
// A mouse that this user may not open ends it after the first search, with
// ctx.mouseNotPermitted set: no wait would change that. A run ended during
// the search ends it too, with 0.
int LocateDevice(UpdaterContext& ctx, int& deviceMode);

// Reads the model code (both modes) and, in normal mode, the firmware
// version into the context. 0 only when the normal-mode version query failed.
int ReadDeviceIdentity(UpdaterContext& ctx, int deviceMode);

// The model code as text, in the order received, by the same byte-to-
// character rule as the package's model codes (ModelCodeBytesToText).
std::string ModelCodeText(const ModelCodeBytes& bytes);

}  // namespace zeltar
