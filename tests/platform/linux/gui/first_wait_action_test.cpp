/*
 * Checks that FirstWaitAction runs its action once, just before the first wait, and hands that
 * wait and the later ones on to the sleeper it wraps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/gui/first_wait_action.h"

namespace zeltar::x11 {
namespace {

// Records the waits it is asked for, and what happened before each.
struct RecordingSleeper : Sleeper {
    // The test's action writes to this same list, so the order of its entries shows what came
    // first.
    std::vector<std::string>& events;
    explicit RecordingSleeper(std::vector<std::string>& e) : events(e) {}
    void SleepMicroseconds(uint64_t microseconds) override { events.push_back("wait " + std::to_string(microseconds)); }
};

TEST(FirstWaitAction, ActsOnceBeforeTheFirstWaitAndPassesEveryWaitOn) {
    std::vector<std::string> events;
    RecordingSleeper waits(events);
    FirstWaitAction first(waits, [&events] { events.push_back("action"); });
    EXPECT_TRUE(events.empty()) << "nothing happens before a wait";
    first.SleepMicroseconds(100000);
    first.SleepMicroseconds(50000);
    first.SleepMicroseconds(0);
    EXPECT_EQ(events, (std::vector<std::string>{"action", "wait 100000", "wait 50000", "wait 0"}));
}

}  // namespace
}  // namespace zeltar::x11
