/*
 * Turns a command's result into a cause record and the record into one log line, leaving out the
 * parts that do not apply.
 */
#include "app/failure_cause.h"

namespace zeltar {

namespace {

const char* WhatOf(const CommandResult& result) {
    switch (result.outcome) {
        case CommandOutcome::kSendFailed: return "request not sent";
        case CommandOutcome::kReadFailed: return "no answer";
        // A check that left no wording still gets a readable finding.
        case CommandOutcome::kCheckFailed: return result.check ? result.check : "check failed";
        // An answer that did not count as done falls through to "not done".
        case CommandOutcome::kAnswered: break;
    }
    return "not done";
}

}  // namespace

FailureCause CauseOfCommand(const char* step, const CommandResult& result, int block) {
    FailureCause cause;
    cause.step = step;
    cause.block = block;
    cause.what = WhatOf(result);
    cause.fault = result.fault;
    cause.tries = result.tries;
    return cause;
}

std::string CauseLine(const FailureCause& cause) {
    std::string line = "cause: ";
    // Block 0 is a real index and is printed; only a negative one means no block.
    if (cause.block >= 0) line += "block " + std::to_string(cause.block) + " ";
    line += cause.step + ": " + cause.what;
    const std::string fault = DescribeHidFault(cause.fault);
    if (!fault.empty()) line += " (" + fault + ")";
    if (cause.tries > 0) line += " after " + std::to_string(cause.tries) + (cause.tries == 1 ? " try" : " tries");
    return line;
}

}  // namespace zeltar
