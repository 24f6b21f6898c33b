#pragma once
// The command frame (one request report, a fixed wait, one response report)
// and the identity queries.
#include <array>
#include <cstdint>
#include <string>

namespace zeltar {

constexpr uint8_t kNormalReportId = 0x60;
constexpr uint32_t kShortReportLength = 64;
constexpr uint32_t kLongReportLength = 1041;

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

}  // namespace zeltar
