#pragma once
// A retry with back-off for something that another holder keeps busy for a
// moment, such as a file that another writer holds open: the attempt is
// repeated while it reports busy, with pauses that grow, so that a busy
// holder only delays the caller, and given up after a few seconds, so that a
// stopped holder cannot hang it.
#include <cstdint>
#include <functional>

#include "base/clock.h"

namespace zeltar {

enum class Attempt { kDone, kBusy };

// How long a file that another writer holds is waited for.
constexpr uint32_t kBusyFileWaitMs = 3000;

// Calls attempt until it reports kDone or limitMs have passed on clock,
// pausing between tries (briefly at first, then longer). True when the
// last attempt reported kDone.
bool RetryWithBackoff(Clock& clock, uint32_t limitMs, const std::function<Attempt()>& attempt);

}  // namespace zeltar
