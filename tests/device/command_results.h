/*
 * Lets a test compare a whole CommandResult in one expectation and read the outcome in words when
 * it fails. GoogleTest finds PrintTo by argument-dependent lookup, which is why it stands in
 * zeltar and not in zeltar::test with the constants.
 */
#pragma once
// Command results for the tests' expectations, and how a failed expectation
// prints them.
#include <ostream>

#include "device/commands.h"

namespace zeltar {

inline void PrintTo(const CommandResult& result, std::ostream* os) {
    // Each case returns, so only a value outside the list reaches the last line and prints as a
    // number.
    switch (result.outcome) {
    case CommandOutcome::kSendFailed:
        *os << "send failed";
        return;
    case CommandOutcome::kReadFailed:
        *os << "read failed";
        return;
    case CommandOutcome::kCheckFailed:
        *os << "check failed";
        return;
    case CommandOutcome::kAnswered:
        *os << "answered with status " << static_cast<int>(result.status);
        return;
    }
    *os << "outcome " << static_cast<int>(result.outcome);
}

namespace test {

constexpr CommandResult kSendFailed = CommandResult::Failure(CommandOutcome::kSendFailed);
constexpr CommandResult kReadFailed = CommandResult::Failure(CommandOutcome::kReadFailed);
constexpr CommandResult kCheckFailed = CommandResult::Failure(CommandOutcome::kCheckFailed);
constexpr CommandResult kDone = CommandResult::Answer(kStatusDone);
constexpr CommandResult Status(uint8_t status) { return CommandResult::Answer(status); }

}  // namespace test
}  // namespace zeltar
