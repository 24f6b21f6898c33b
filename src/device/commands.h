#pragma once
// The command frame (one request report, a fixed wait, one response report)
// and the identity queries.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/hid_error.h"

namespace zeltar {

class DeviceLink;

constexpr uint8_t kNormalReportId = 0x60;
constexpr uint32_t kShortReportLength = 64;
constexpr uint32_t kLongReportLength = 1041;
// The bootloader answers its model-code query on this id whatever its pair.
constexpr uint8_t kBldrModelCodeReportId = 0x50;

// Offsets shared by every request and response.
constexpr size_t kCommandOffset = 1;
constexpr size_t kStatusOffset = 1;
constexpr size_t kPayloadOffset = 16;

constexpr uint8_t kStatusDone = 1;

// A command's code and the wait that the mouse needs after its request.
struct CommandTiming {
    uint8_t code;
    uint32_t waitMs;
};
// Normal mode.
constexpr CommandTiming kModelCodeCommand{0x1A, 100};
constexpr CommandTiming kFirmwareVersionCommand{0x02, 50};
constexpr CommandTiming kEnterBootloaderCommand{0x3A, 50};
// Bootloader mode (the model-code query uses kModelCodeCommand).
constexpr CommandTiming kEchoCommand{0x01, 20};
constexpr CommandTiming kBldrInfoCommand{0x02, 100};
constexpr CommandTiming kBldrStartCommand{0x03, 50};
constexpr CommandTiming kWriteBlockCommand{0x06, 60};
constexpr CommandTiming kReadBlockCommand{0x07, 20};
constexpr CommandTiming kBldrCompleteCommand{0x09, 50};

// The bootloader's two report ids: short requests and responses travel on
// shortId, the 1041-byte ones on longId.
struct ReportIdPair {
    uint8_t shortId;
    uint8_t longId;
};
// 0x50/0x51 for exactly "R500", 0x80/0x81 for anything else.
ReportIdPair ReportIdPairFor(const std::string& modelCode);

using ModelCodeBytes = std::array<uint8_t, 4>;
using VersionRecord = std::array<uint8_t, 14>;

// How a command ended. Only an answer carries the device's status byte;
// kCheckFailed is the updater's own refusal (a request that cannot be sent
// as asked, or an answer that does not match what was sent).
enum class CommandOutcome : uint8_t { kSendFailed, kReadFailed, kCheckFailed, kAnswered };

struct CommandResult {
    CommandOutcome outcome;
    uint8_t status;  // the response's status byte when answered, else 0
    // Why a command did not end done, for the log: the HID layer's fault
    // of the failed transfer or the status of the answer, and the tries the
    // transport made at it; for a failed check, what did not match (and
    // the fault and tries of its last exchange where it had any).
    HidFault fault{};
    int tries = 0;
    const char* check = nullptr;

    static constexpr CommandResult Answer(uint8_t status) { return {CommandOutcome::kAnswered, status}; }
    static constexpr CommandResult Failure(CommandOutcome outcome) { return {outcome, 0}; }
    static constexpr CommandResult CheckFailure(const char* check) {
        return {CommandOutcome::kCheckFailed, 0, HidFault{}, 0, check};
    }

    bool Answered() const { return outcome == CommandOutcome::kAnswered; }
    // The device answered, and its status is done.
    bool Done() const { return Answered() && status == kStatusDone; }
};

// Results compare by outcome and status: the cause only explains them.
inline bool operator==(const CommandResult& a, const CommandResult& b) {
    return a.outcome == b.outcome && a.status == b.status;
}
inline bool operator!=(const CommandResult& a, const CommandResult& b) { return !(a == b); }

// The identity queries. The model code's bytes are delivered whenever an
// answer was read; the version record only when the answer is done.
CommandResult QueryModelCode(DeviceLink& link, ModelCodeBytes& code);
CommandResult QueryFirmwareVersion(DeviceLink& link, VersionRecord& record);
CommandResult QueryBldrModelCode(DeviceLink& link, ModelCodeBytes& code);

// The first field of the version record: the firmware version in hundredths.
uint16_t FirmwareVersionOf(const VersionRecord& record);

// The building blocks of every command.

// A zeroed request with its report id and command code.
std::vector<uint8_t> NewRequest(uint8_t reportId, uint8_t commandCode, uint32_t length);

// Sends the request, waits the command's time (also after a failed send),
// then reads a zeroed response of the given id and length: a failed send,
// a failed read, or the answer with the response's status byte.
CommandResult ExchangeCommand(DeviceLink& link, std::vector<uint8_t>& request, uint32_t waitMs, uint8_t responseId,
                              uint32_t responseLength, std::vector<uint8_t>& response);

}  // namespace zeltar
