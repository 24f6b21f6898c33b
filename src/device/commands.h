#pragma once
// The command frame (one request report, a fixed wait, one response report)
// and the identity queries.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zeltar {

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
struct CommandSpec {
    uint8_t code;
    uint32_t waitMs;
};
// Normal mode.
constexpr CommandSpec kModelCodeCommand{0x1A, 100};
constexpr CommandSpec kFirmwareVersionCommand{0x02, 50};
constexpr CommandSpec kEnterBootloaderCommand{0x3A, 50};
// Bootloader mode (the model-code query uses kModelCodeCommand).
constexpr CommandSpec kEchoCommand{0x01, 20};
constexpr CommandSpec kBldrInfoCommand{0x02, 100};
constexpr CommandSpec kBldrStartCommand{0x03, 50};
constexpr CommandSpec kWriteBlockCommand{0x06, 60};
constexpr CommandSpec kReadBlockCommand{0x07, 20};
constexpr CommandSpec kBldrCompleteCommand{0x09, 50};

struct ReportIdPair {
    uint8_t shortId;
    uint8_t longId;
};
// 0x50/0x51 for exactly "R500", 0x80/0x81 for anything else.
ReportIdPair ReportIdPairFor(const std::string& modelCode);

using ModelCodeBytes = std::array<uint8_t, 4>;
using VersionRecord = std::array<uint8_t, 14>;

// Results are command results: 1 success, 2 send failed, 0 read failed,
// otherwise the device's status byte.
uint8_t QueryModelCode(ModelCodeBytes& code);
uint8_t QueryFirmwareVersion(VersionRecord& record);
uint8_t QueryBldrModelCode(ModelCodeBytes& code);

// The first field of the version record: the firmware version in hundredths.
uint16_t FirmwareVersionOf(const VersionRecord& record);

// The building blocks of every command.

// A zeroed request with its report id and command code.
std::vector<uint8_t> NewRequest(uint8_t reportId, uint8_t commandCode, uint32_t length);

enum class ExchangeOutcome { kSendFailed, kReadFailed, kResponseRead };

// Sends the request, waits the command's time (also after a failed send),
// then reads a zeroed response of the given id and length.
ExchangeOutcome ExchangeCommand(std::vector<uint8_t>& request, uint32_t waitMs, uint8_t responseId,
                                uint32_t responseLength, std::vector<uint8_t>& response);

// 2 for a failed send, 0 for a failed read, otherwise the status byte.
uint8_t CommandResultOf(ExchangeOutcome outcome, const std::vector<uint8_t>& response);

}  // namespace zeltar
