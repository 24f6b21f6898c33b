#include "device/bootloader_commands.h"

#include <algorithm>
#include <vector>

#include "base/byte_order.h"
#include "base/byte_sum.h"
#include "base/firmware_block.h"
#include "device/device_link.h"

namespace zeltar {

namespace {

constexpr uint8_t kResultSendFailed = 2;
constexpr uint8_t kResultReadFailed = 0;
constexpr uint8_t kResultCheckFailed = 2;

// Request and response fields of the bootloader commands.
constexpr size_t kGuardOffset = 4;
constexpr size_t kEchoFlagOffset = 2;
constexpr uint8_t kEchoFlag = 0x01;
constexpr size_t kBlockNumberOffset = 2;
constexpr size_t kBlockSumOffset = 3;
constexpr size_t kReadBackSumOffset = 6;
constexpr size_t kStartCountOffset = kPayloadOffset;
constexpr size_t kStartChecksumOffset = kPayloadOffset + 1;
constexpr int kMaxStartBlockCount = 255;  // the count travels in one byte
constexpr uint32_t kConfirmWaitMs = 30;
constexpr int kRewrites = 10;

// A short request and a short response on the same id, with nothing to hand over.
uint8_t RunShortCommand(const CommandSpec& command, std::vector<uint8_t>& request, uint8_t shortId) {
    std::vector<uint8_t> response;
    auto outcome = ExchangeCommand(request, command.waitMs, shortId, kShortReportLength, response);
    return CommandResultOf(outcome, response);
}

}  // namespace

uint16_t BlockSum(const uint8_t* block) { return static_cast<uint16_t>(ByteSum(block, kBlockSize)); }

uint8_t SendBlRequest() {
    auto request = NewRequest(kNormalReportId, kEnterBootloaderCommand.code, kShortReportLength);
    StoreLe32(request.data() + kGuardOffset, kEnterBootloaderGuard);
    std::vector<uint8_t> response;
    auto outcome =
        ExchangeCommand(request, kEnterBootloaderCommand.waitMs, kNormalReportId, kShortReportLength, response);
    // The firmware's status is not examined: a response means it heard us.
    return outcome == ExchangeOutcome::kResponseRead ? kStatusDone : kResultSendFailed;
}

uint8_t SendBldrEcho(const uint8_t* block, uint8_t longId) {
    auto request = NewRequest(longId, kEchoCommand.code, kLongReportLength);
    request[kEchoFlagOffset] = kEchoFlag;
    std::copy_n(block, kBlockSize, request.begin() + kPayloadOffset);
    std::vector<uint8_t> response;
    auto outcome = ExchangeCommand(request, kEchoCommand.waitMs, longId, kLongReportLength, response);
    if (outcome == ExchangeOutcome::kResponseRead &&
        !std::equal(block, block + kBlockSize, response.begin() + kPayloadOffset))
        return kResultCheckFailed;
    return CommandResultOf(outcome, response);
}

uint8_t GetBldrInfo(BldrInfoRecord& record, uint8_t shortId) {
    auto request = NewRequest(shortId, kBldrInfoCommand.code, kShortReportLength);
    std::vector<uint8_t> response;
    auto outcome = ExchangeCommand(request, kBldrInfoCommand.waitMs, shortId, kShortReportLength, response);
    if (outcome == ExchangeOutcome::kResponseRead)
        std::copy_n(response.begin() + kPayloadOffset, record.size(), record.begin());
    return CommandResultOf(outcome, response);
}

uint8_t SendBldrStart(int32_t blockCount, uint32_t imageChecksum, uint8_t shortId) {
    // A count that does not fit its byte would announce the wrong image.
    if (blockCount < 0 || blockCount > kMaxStartBlockCount) return kResultCheckFailed;
    auto request = NewRequest(shortId, kBldrStartCommand.code, kShortReportLength);
    request[kStartCountOffset] = static_cast<uint8_t>(blockCount);
    StoreLe32(request.data() + kStartChecksumOffset, imageChecksum);
    return RunShortCommand(kBldrStartCommand, request, shortId);
}

uint8_t WriteBlock(const uint8_t* block, uint8_t blockNumber, uint8_t longId, uint8_t shortId) {
    auto request = NewRequest(longId, kWriteBlockCommand.code, kLongReportLength);
    request[kBlockNumberOffset] = blockNumber;
    StoreLe16(request.data() + kBlockSumOffset, BlockSum(block));
    std::copy_n(block, kBlockSize, request.begin() + kPayloadOffset);
    return RunShortCommand(kWriteBlockCommand, request, shortId);
}

uint8_t ReadBlock(uint8_t blockNumber, uint8_t* response, uint8_t shortId, uint8_t longId) {
    auto request = NewRequest(shortId, kReadBlockCommand.code, kShortReportLength);
    request[kBlockNumberOffset] = blockNumber;
    std::vector<uint8_t> readBack;
    auto outcome = ExchangeCommand(request, kReadBlockCommand.waitMs, longId, kLongReportLength, readBack);
    uint8_t result = CommandResultOf(outcome, readBack);
    if (result == kStatusDone) std::copy(readBack.begin(), readBack.end(), response);
    return result;
}

uint8_t MakeSureBlock(const uint8_t* block, uint8_t blockNumber, uint8_t shortId, uint8_t longId) {
    const uint16_t sum = BlockSum(block);
    std::vector<uint8_t> readBack(kLongReportLength, 0);
    if (ReadBlock(blockNumber, readBack.data(), shortId, longId) != kStatusDone) return kResultReadFailed;
    DeviceLinkClock().WaitMs(kConfirmWaitMs);
    if (LoadLe16(readBack.data() + kReadBackSumOffset) == sum) return kStatusDone;
    for (int rewrite = 0; rewrite < kRewrites; ++rewrite) {
        if (WriteBlock(block, blockNumber, longId, shortId) == kStatusDone) return kStatusDone;
    }
    return kResultCheckFailed;
}

uint8_t SendBldrComplete(uint8_t shortId) {
    auto request = NewRequest(shortId, kBldrCompleteCommand.code, kShortReportLength);
    return RunShortCommand(kBldrCompleteCommand, request, shortId);
}

}  // namespace zeltar
