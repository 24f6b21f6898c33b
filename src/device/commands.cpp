#include "device/commands.h"

#include <algorithm>

#include "base/byte_order.h"
#include "device/device_link.h"

namespace zeltar {

namespace {

constexpr uint8_t kResultSendFailed = 2;
constexpr uint8_t kResultReadFailed = 0;
constexpr size_t kVersionOffset = kPayloadOffset;

uint8_t QueryModelCodeOn(uint8_t reportId, ModelCodeBytes& code) {
    auto request = NewRequest(reportId, kModelCodeCommand.code, kShortReportLength);
    std::vector<uint8_t> response;
    auto outcome = ExchangeCommand(request, kModelCodeCommand.waitMs, reportId, kShortReportLength, response);
    if (outcome == ExchangeOutcome::kResponseRead)
        std::copy_n(response.begin() + kPayloadOffset, code.size(), code.begin());
    return CommandResultOf(outcome, response);
}

}  // namespace

ReportIdPair ReportIdPairFor(const std::string& modelCode) {
    if (modelCode == "R500") return {0x50, 0x51};
    return {0x80, 0x81};
}

std::vector<uint8_t> NewRequest(uint8_t reportId, uint8_t commandCode, uint32_t length) {
    std::vector<uint8_t> request(length, 0);
    request[0] = reportId;
    request[kCommandOffset] = commandCode;
    return request;
}

ExchangeOutcome ExchangeCommand(std::vector<uint8_t>& request, uint32_t waitMs, uint8_t responseId,
                                uint32_t responseLength, std::vector<uint8_t>& response) {
    int sent = SetFeatureReport(request.data(), static_cast<uint32_t>(request.size()));
    DeviceLinkClock().WaitMs(waitMs);
    if (!sent) return ExchangeOutcome::kSendFailed;
    response.assign(responseLength, 0);
    response[0] = responseId;
    if (!GetFeatureReport(response.data(), responseLength)) return ExchangeOutcome::kReadFailed;
    return ExchangeOutcome::kResponseRead;
}

uint8_t CommandResultOf(ExchangeOutcome outcome, const std::vector<uint8_t>& response) {
    switch (outcome) {
    case ExchangeOutcome::kSendFailed:
        return kResultSendFailed;
    case ExchangeOutcome::kReadFailed:
        return kResultReadFailed;
    case ExchangeOutcome::kResponseRead:
        break;
    }
    return response[kStatusOffset];
}

uint8_t QueryModelCode(ModelCodeBytes& code) { return QueryModelCodeOn(kNormalReportId, code); }

uint8_t QueryBldrModelCode(ModelCodeBytes& code) { return QueryModelCodeOn(kBldrModelCodeReportId, code); }

uint8_t QueryFirmwareVersion(VersionRecord& record) {
    auto request = NewRequest(kNormalReportId, kFirmwareVersionCommand.code, kShortReportLength);
    std::vector<uint8_t> response;
    auto outcome =
        ExchangeCommand(request, kFirmwareVersionCommand.waitMs, kNormalReportId, kShortReportLength, response);
    uint8_t result = CommandResultOf(outcome, response);
    if (result == kStatusDone) std::copy_n(response.begin() + kVersionOffset, record.size(), record.begin());
    return result;
}

uint16_t FirmwareVersionOf(const VersionRecord& record) { return LoadLe16(record.data()); }

}  // namespace zeltar
