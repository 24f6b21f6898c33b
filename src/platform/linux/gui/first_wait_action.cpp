/*
 * An atomic exchange picks the one call that runs the action before waiting.
 */
#include "platform/linux/gui/first_wait_action.h"

namespace zeltar::x11 {

void FirstWaitAction::SleepMicroseconds(uint64_t microseconds) {
    if (!done_.exchange(true)) action_();
    waits_.SleepMicroseconds(microseconds);
}

}  // namespace zeltar::x11
