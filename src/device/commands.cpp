/*
 * Builds a command as a zeroed feature report, sends it over the link, waits, and turns the report
 * read back into a CommandResult. The identity queries share this one path and differ in command
 * code, wait, report id and the condition for copying the payload out. Nothing is kept here
 * between calls; the fault and tries in a result come from the link's record of its last transfer.
 */
#include "device/commands.h"

#include <algorithm>

#include "base/byte_order.h"
#include "device/device_link.h"

namespace zeltar {

namespace {

constexpr size_t kVersionOffset = kPayloadOffset;

CommandResult QueryModelCodeOn(DeviceLink& link, uint8_t reportId, ModelCodeBytes& code) {
    auto request = NewRequest(reportId, kModelCodeCommand.code, kShortReportLength);
    std::vector<uint8_t> response;
    const CommandResult result =
        ExchangeCommand(link, request, kModelCodeCommand.waitMs, reportId, kShortReportLength, response);
    // After a failed send the response is still empty, so the copy must stay behind this check. An
    // answer holds 64 bytes, and bytes 16 to 19 are taken whatever its status.
    if (result.Answered()) std::copy_n(response.begin() + kPayloadOffset, code.size(), code.begin());
    return result;
}

}  // namespace

ReportIdPair ReportIdPairFor(const std::string& modelCode) {
    if (modelCode == "R500") return {0x50, 0x51};
    return {0x80, 0x81};
}

std::vector<uint8_t> NewRequest(uint8_t reportId, uint8_t commandCode, uint32_t length) {
    std::vector<uint8_t> request(length, 0);
    // Bytes 0 and 1 are written unchecked, so length must be at least 2.
    request[0] = reportId;
    request[kCommandOffset] = commandCode;
    return request;
}

CommandResult ExchangeCommand(DeviceLink& link, std::vector<uint8_t>& request, uint32_t waitMs, uint8_t responseId,
                              uint32_t responseLength, std::vector<uint8_t>& response) {
    const int sent = link.SetFeatureReport(request.data(), static_cast<uint32_t>(request.size()));
    const TransportRecord sending = link.LastTransport();
    link.WaitMs(waitMs);
    CommandResult result = CommandResult::Failure(CommandOutcome::kSendFailed);
    if (sent) {
        response.assign(responseLength, 0);
        response[0] = responseId;
        result = link.GetFeatureReport(response.data(), responseLength)
                     ? CommandResult::Answer(response[kStatusOffset])
                     : CommandResult::Failure(CommandOutcome::kReadFailed);
    }
    // The tries are those of the last transfer made, not a sum: a send that took 2 tries and a
    // read that took 1 give 1.
    const TransportRecord& transport = sent ? link.LastTransport() : sending;
    result.tries = transport.tries;
    // A successful read has no transport fault, so the status byte supplies the cause: 1 leaves
    // none, 3 gives busy, 7 gives refused.
    result.fault = result.Answered() ? (result.Done() ? HidFault{} : FaultOfStatus(result.status)) : transport.fault;
    return result;
}

CommandResult QueryModelCode(DeviceLink& link, ModelCodeBytes& code) {
    return QueryModelCodeOn(link, kNormalReportId, code);
}

CommandResult QueryBldrModelCode(DeviceLink& link, ModelCodeBytes& code) {
    return QueryModelCodeOn(link, kBldrModelCodeReportId, code);
}

CommandResult QueryFirmwareVersion(DeviceLink& link, VersionRecord& record) {
    auto request = NewRequest(kNormalReportId, kFirmwareVersionCommand.code, kShortReportLength);
    std::vector<uint8_t> response;
    const CommandResult result = ExchangeCommand(link, request, kFirmwareVersionCommand.waitMs, kNormalReportId,
                                                 kShortReportLength, response);
    if (result.Done()) std::copy_n(response.begin() + kVersionOffset, record.size(), record.begin());
    return result;
}

uint16_t FirmwareVersionOf(const VersionRecord& record) { return LoadLe16(record.data()); }

}  // namespace zeltar
