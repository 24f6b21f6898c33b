#pragma once
// A sleeper that notes every sleep a real clock asks of it, in
// microseconds, and sleeps it, never short, as a platform's sleeper must
// (the standard sleep may end a tick early on some runtimes).
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "base/clock.h"

namespace zeltar::test {

class RecordingSleeper : public Sleeper {
public:
    void SleepMicroseconds(uint64_t microseconds) override {
        slept.push_back(microseconds);
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
        while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
    }

    // The sleeps, in the order they were asked for.
    std::vector<uint64_t> slept;
};

}  // namespace zeltar::test
