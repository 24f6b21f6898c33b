#include <gtest/gtest.h>

#include <chrono>

#include "platform/win32/win32_sleeper.h"

namespace zeltar {
namespace {

// Whichever way the sleeper waits, a wait the mouse needs never ends short,
// in whole milliseconds or between them (a wait that continues another
// asks for what is left of it, to the microsecond).
TEST(Win32Sleeper, NoWayOfWaitingEndsShort) {
    using Method = Win32Sleeper::Method;
    const struct {
        Method method;
        const char* name;
    } methods[] = {
        {Method::HighResolutionTimer, "high-resolution timer"},
        {Method::HostSleep, "system library's sleep"},
        {Method::TickSleep, "Sleep at a 1 ms tick"},
    };
    const uint64_t lengths[] = {1, 300, 1500, 5300, 20000};
    for (const auto& m : methods) {
        Win32Sleeper sleeper(m.method);
        for (uint64_t microseconds : lengths) {
            const auto begun = std::chrono::steady_clock::now();
            sleeper.SleepMicroseconds(microseconds);
            const auto took = std::chrono::steady_clock::now() - begun;
            EXPECT_GE(took, std::chrono::microseconds(microseconds)) << m.name << ", " << microseconds << " us";
        }
    }
}

}  // namespace
}  // namespace zeltar
