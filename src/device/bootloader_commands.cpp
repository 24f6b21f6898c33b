/*
 * Builds, sends and checks the bootloader commands. Each command fills a request and hands it to
 * ExchangeCommand with its wait and the report id and length expected in the answer. Commands that
 * carry a block to the mouse use a long report, and a block read back arrives in one; the rest is
 * short. Further checks sit on top: the echo is compared with its block, the block count is tested
 * before anything is sent, and MakeSureBlock joins ReadBlock and WriteBlock to repair a block.
 */
#include "device/bootloader_commands.h"

#include <algorithm>
#include <vector>

#include "base/byte_order.h"
#include "base/byte_sum.h"
#include "base/firmware_block.h"
#include "device/device_link.h"

namespace zeltar {

namespace {

// What a failed check found.
constexpr const char* kEchoDiffers = "the echo differs from the block";
constexpr const char* kCountTooLarge = "the block count does not fit its byte";
constexpr const char* kNoRewriteDone = "the read-back differs and no rewrite was done";

// Request and response fields of the bootloader commands.
constexpr size_t kGuardOffset = 4;
constexpr size_t kEchoFlagOffset = 2;
constexpr uint8_t kEchoFlag = 0x01;
// The same byte as the echo flag; the two belong to different commands.
constexpr size_t kBlockNumberOffset = 2;
constexpr size_t kBlockSumOffset = 3;
// A place in the read-back, not in a request: WriteBlock sends the sum at byte 3, but the answer
// to a read holds it at byte 6.
constexpr size_t kReadBackSumOffset = 6;
constexpr size_t kStartCountOffset = kPayloadOffset;
constexpr size_t kStartChecksumOffset = kPayloadOffset + 1;
constexpr int kMaxStartBlockCount = 255;  // the count travels in one byte
constexpr int kRewrites = 10;

// A request answered by a short response on the short id, with nothing to hand over.
CommandResult RunShortCommand(DeviceLink& link, const CommandTiming& command, std::vector<uint8_t>& request,
                              const ReportIdPair& ids) {
    // ExchangeCommand needs somewhere to put the response; its content is dropped.
    std::vector<uint8_t> response;
    return ExchangeCommand(link, request, command.waitMs, ids.shortId, kShortReportLength, response);
}

}  // namespace

// Keeps the low 16 bits, the width of the sum fields in the write request and the read-back: a sum
// of 65537 becomes 1.
uint16_t BlockSum(const uint8_t* block) { return static_cast<uint16_t>(ByteSum(block, kBlockSize)); }

// Uses the normal report id for request and answer and takes no id pair, unlike the other commands
// here. The guard value fills bytes 4 to 7, lowest byte first.
CommandResult SendBlRequest(DeviceLink& link) {
    auto request = NewRequest(kNormalReportId, kEnterBootloaderCommand.code, kShortReportLength);
    StoreLe32(request.data() + kGuardOffset, kEnterBootloaderGuard);
    std::vector<uint8_t> response;
    return ExchangeCommand(link, request, kEnterBootloaderCommand.waitMs, kNormalReportId, kShortReportLength,
                           response);
}

CommandResult SendBldrEcho(DeviceLink& link, const uint8_t* block, const ReportIdPair& ids) {
    auto request = NewRequest(ids.longId, kEchoCommand.code, kLongReportLength);
    request[kEchoFlagOffset] = kEchoFlag;
    std::copy_n(block, kBlockSize, request.begin() + kPayloadOffset);
    std::vector<uint8_t> response;
    const CommandResult result =
        ExchangeCommand(link, request, kEchoCommand.waitMs, ids.longId, kLongReportLength, response);
    // Compared only when an answer came, so a failed exchange keeps its own result and is not
    // mistaken for a differing echo.
    if (result.Answered() && !std::equal(block, block + kBlockSize, response.begin() + kPayloadOffset))
        return CommandResult::CheckFailure(kEchoDiffers);
    return result;
}

CommandResult GetBldrInfo(DeviceLink& link, BldrInfoRecord& record, const ReportIdPair& ids) {
    auto request = NewRequest(ids.shortId, kBldrInfoCommand.code, kShortReportLength);
    std::vector<uint8_t> response;
    const CommandResult result =
        ExchangeCommand(link, request, kBldrInfoCommand.waitMs, ids.shortId, kShortReportLength, response);
    // record is left as it was without an answer, so callers must look at the result before using
    // it.
    if (result.Answered()) std::copy_n(response.begin() + kPayloadOffset, record.size(), record.begin());
    return result;
}

CommandResult SendBldrStart(DeviceLink& link, int32_t blockCount, uint32_t imageChecksum, const ReportIdPair& ids) {
    // A count that does not fit its byte would announce the wrong image.
    if (blockCount < 0 || blockCount > kMaxStartBlockCount) return CommandResult::CheckFailure(kCountTooLarge);
    auto request = NewRequest(ids.shortId, kBldrStartCommand.code, kShortReportLength);
    // The range test above makes this cast lossless; without it a count of 256 would go out as 0.
    request[kStartCountOffset] = static_cast<uint8_t>(blockCount);
    StoreLe32(request.data() + kStartChecksumOffset, imageChecksum);
    return RunShortCommand(link, kBldrStartCommand, request, ids);
}

CommandResult WriteBlock(DeviceLink& link, const uint8_t* block, uint8_t blockNumber, const ReportIdPair& ids) {
    auto request = NewRequest(ids.longId, kWriteBlockCommand.code, kLongReportLength);
    request[kBlockNumberOffset] = blockNumber;
    // Stored low byte first: a sum of 0x1234 puts 0x34 at byte 3 and 0x12 at byte 4, right behind
    // the block number.
    StoreLe16(request.data() + kBlockSumOffset, BlockSum(block));
    std::copy_n(block, kBlockSize, request.begin() + kPayloadOffset);
    return RunShortCommand(link, kWriteBlockCommand, request, ids);
}

// Copies the whole read-back, header included, so response needs room for a long report and not
// just for a block. It is untouched unless the result is Done.
CommandResult ReadBlock(DeviceLink& link, uint8_t blockNumber, uint8_t* response, const ReportIdPair& ids) {
    auto request = NewRequest(ids.shortId, kReadBlockCommand.code, kShortReportLength);
    request[kBlockNumberOffset] = blockNumber;
    std::vector<uint8_t> readBack;
    const CommandResult result =
        ExchangeCommand(link, request, kReadBlockCommand.waitMs, ids.longId, kLongReportLength, readBack);
    if (result.Done()) std::copy(readBack.begin(), readBack.end(), response);
    return result;
}

// Compares sums rather than bytes. If the mouse's sum matches, the read's result is returned; if
// not, the block is written up to ten times, and the first write that is Done gives the result
// without another read-back. A read that fails returns at once and causes no rewrite.
CommandResult MakeSureBlock(DeviceLink& link, const uint8_t* block, uint8_t blockNumber, const ReportIdPair& ids) {
    const uint16_t sum = BlockSum(block);
    std::vector<uint8_t> readBack(kLongReportLength, 0);
    const CommandResult read = ReadBlock(link, blockNumber, readBack.data(), ids);
    if (!read.Done()) return read;
    // Spent after every good read, before the sums are compared, so a matching block waits too.
    link.WaitMs(kConfirmWaitMs);
    if (LoadLe16(readBack.data() + kReadBackSumOffset) == sum) return read;
    // Only a starting value: the loop runs at least once and replaces it.
    CommandResult written = read;
    for (int rewrite = 0; rewrite < kRewrites; ++rewrite) {
        written = WriteBlock(link, block, blockNumber, ids);
        if (written.Done()) return written;
    }
    // The last rewrite says why; the tries are the rewrites.
    CommandResult failed = CommandResult::CheckFailure(kNoRewriteDone);
    // Takes over the last write's fault, while the rest of that result is not carried on.
    failed.fault = written.fault;
    failed.tries = kRewrites;
    return failed;
}

CommandResult SendBldrComplete(DeviceLink& link, const ReportIdPair& ids) {
    auto request = NewRequest(ids.shortId, kBldrCompleteCommand.code, kShortReportLength);
    return RunShortCommand(link, kBldrCompleteCommand, request, ids);
}

}  // namespace zeltar
