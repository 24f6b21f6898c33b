#include "base/retry_with_backoff.h"

#include <algorithm>

namespace zeltar {

namespace {
// A writer holds a file for well under a millisecond, so the first pauses
// are short; they grow so that a long wait costs little.
constexpr uint32_t kFirstPauseMs = 1;
constexpr uint32_t kLongestPauseMs = 16;
}  // namespace

bool RetryWithBackoff(Clock& clock, uint32_t limitMs, const std::function<Attempt()>& attempt) {
    const uint64_t start = clock.NowMs();
    uint32_t pause = kFirstPauseMs;
    for (;;) {
        if (attempt() == Attempt::kDone) return true;
        const uint64_t waited = clock.NowMs() - start;
        if (waited >= limitMs) return false;
        clock.WaitMs(static_cast<uint32_t>(std::min<uint64_t>(pause, limitMs - waited)));
        pause = std::min(pause * 2, kLongestPauseMs);
    }
}

}  // namespace zeltar
