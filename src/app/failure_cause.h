#pragma once
// Why the update failed: the step, the block where there is one, what went
// wrong, the HID layer's fault with the platform's number, and the tries.
// The flash sequence logs it as one "cause:" line after its failure line;
// front ends and the trace report the same fields.
#include <string>

#include "device/commands.h"
#include "device/hid_error.h"

namespace zeltar {

struct FailureCause {
    std::string step;   // "write", "echo", "bootloader search"...; empty: no cause
    int block = -1;     // the block index, -1 where the step has none
    std::string what;   // "no answer", "request not sent", "not done", a check's finding, "not found"
    HidFault fault;
    int tries = 0;      // 0 where the step made none

    bool Present() const { return !step.empty(); }
};

// The names of the steps.
constexpr const char* kStepBootloaderRequest = "bootloader request";
constexpr const char* kStepBootloaderSearch = "bootloader search";
constexpr const char* kStepEcho = "echo";
constexpr const char* kStepBootloaderInfo = "bootloader info";
constexpr const char* kStepStart = "start";
constexpr const char* kStepWrite = "write";
constexpr const char* kStepConfirm = "confirm";
constexpr const char* kStepComplete = "complete";
constexpr const char* kStepFirmwareVersion = "firmware version";

// The cause of a command that did not end done.
FailureCause CauseOfCommand(const char* step, const CommandResult& result, int block = -1);

// "cause: block 37 write: no answer (time-out, errno 110) after 4 tries".
std::string CauseLine(const FailureCause& cause);

}  // namespace zeltar
