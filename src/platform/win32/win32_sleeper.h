#pragma once
// Exact waits on Windows. Where the system has high-resolution waitable
// timers, each thread waits on a timer of its own, which ends within a
// fraction of a millisecond of its time. Under Wine a timer is served by
// Wine's server, which wakes its waiter up to a millisecond late, while a
// plain sleep is the host's own and exact to microseconds: there the
// sleeper sleeps, in the system's 100 ns units. Elsewhere Sleep serves,
// with the system timer at 1 ms for as long as the sleeper lives: at the
// default tick of 15.6 ms every wait would round up to the next tick.
#include "base/clock.h"

namespace zeltar {

class Win32Sleeper : public Sleeper {
public:
    // How the waits are made.
    enum class Method { HighResolutionTimer, HostSleep, TickSleep };
    // The exact one of the system the program runs on.
    static Method BestMethod();

    explicit Win32Sleeper(Method method = BestMethod());
    ~Win32Sleeper() override;
    Win32Sleeper(const Win32Sleeper&) = delete;
    Win32Sleeper& operator=(const Win32Sleeper&) = delete;

    void SleepMicroseconds(uint64_t microseconds) override;

private:
    Method method_;
};

}  // namespace zeltar
