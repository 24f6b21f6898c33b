#include <sys/prctl.h>
#include <time.h>

#include <cerrno>

#include "base/clock.h"

namespace zeltar {

namespace {

constexpr long kNanosecondsPerSecond = 1000000000L;

// clock_nanosleep to a deadline on the monotonic clock. The kernel may let
// a timer of a normal thread run late by the thread's timer slack (50 us
// unless set) to batch wake-ups; over the hundreds of waits of an update
// that adds up, so each waiting thread asks for the least slack once.
class LinuxSleeper : public Sleeper {
public:
    void SleepMicroseconds(uint64_t microseconds) override {
        thread_local const bool leastSlack = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
        (void)leastSlack;
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        const uint64_t nanoseconds = static_cast<uint64_t>(deadline.tv_nsec) + microseconds * 1000;
        deadline.tv_sec += static_cast<time_t>(nanoseconds / kNanosecondsPerSecond);
        deadline.tv_nsec = static_cast<long>(nanoseconds % kNanosecondsPerSecond);
        // A signal's handler (the terminal front end holds Ctrl+C during a
        // write) must not cut the wait short.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
    }
};

}  // namespace

std::unique_ptr<Sleeper> CreatePlatformSleeper() { return std::make_unique<LinuxSleeper>(); }

}  // namespace zeltar
