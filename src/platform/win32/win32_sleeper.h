#pragma once
// Exact waits on Windows. Where the system has high-resolution waitable
// timers, each thread waits on a timer of its own, which ends within a
// fraction of a millisecond of its time. Elsewhere Sleep serves, with the
// system timer at 1 ms for as long as the sleeper lives: at the default
// tick of 15.6 ms every wait would round up to the next tick.
#include "base/clock.h"

namespace zeltar {

class Win32Sleeper : public Sleeper {
public:
    Win32Sleeper();
    ~Win32Sleeper() override;
    Win32Sleeper(const Win32Sleeper&) = delete;
    Win32Sleeper& operator=(const Win32Sleeper&) = delete;

    void SleepMicroseconds(uint64_t microseconds) override;

private:
    bool highResolution_;
};

}  // namespace zeltar
