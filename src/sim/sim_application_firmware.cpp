/*
 * Plays the mouse in normal mode, turning each request into the response that the next feature
 * read fetches. The command byte picks the answer; an unknown command, or the bootloader command
 * without its guard, gets the rejected status. Answering changes nothing here: a restart is only
 * marked on the answer and carried out by whoever hands it over.
 */
#include "base/byte_order.h"
#include "device/bootloader_commands.h"
#include "device/commands.h"
#include "sim/sim_firmware.h"

namespace zeltar {

namespace {

// The guard fills request bytes 4 to 7, low byte first.
constexpr size_t kGuardOffset = 4;

}  // namespace

std::vector<uint8_t> NewSimResponse(uint8_t reportId, size_t length, uint8_t status) {
    std::vector<uint8_t> response(length, 0);
    response[0] = reportId;
    response[kStatusOffset] = status;
    return response;
}

size_t SimApplicationFirmware::ReportLength(uint8_t reportId) const {
    return reportId == kNormalReportId ? kShortReportLength : 0;
}

SimAnswer SimApplicationFirmware::Answer(const std::vector<uint8_t>& request) const {
    const uint8_t command = request[kCommandOffset];
    SimAnswer answer;
    if (command == kModelCodeCommand.code) {
        answer.response = NewSimResponse(kNormalReportId, kShortReportLength, profile_.modelCodeStatus);
        // A code shorter than four characters leaves the rest of its field zero.
        for (size_t i = 0; i < profile_.modelCode.size() && i < 4; ++i)
            answer.response[kPayloadOffset + i] = static_cast<uint8_t>(profile_.modelCode[i]);
    } else if (command == kFirmwareVersionCommand.code) {
        uint8_t status = updated_ ? profile_.versionStatusAfterUpdate : profile_.versionStatus;
        answer.response = NewSimResponse(kNormalReportId, kShortReportLength, status);
        StoreLe16(answer.response.data() + kPayloadOffset, Version());
    } else if (command == kEnterBootloaderCommand.code &&
               LoadLe32(request.data() + kGuardOffset) == kEnterBootloaderGuard) {
        answer.response = NewSimResponse(kNormalReportId, kShortReportLength, kStatusDone);
        // The status must reach the host first, so the restart waits for the read.
        answer.restartWhenRead = true;
    } else {
        answer.response = NewSimResponse(kNormalReportId, kShortReportLength, kSimStatusRejected);
    }
    return answer;
}

}  // namespace zeltar
