/*
 * Plays the bootloader's side of a firmware update. A start request announces the block count and
 * the image checksum and forgets the blocks held before; writes then fill a map keyed by block
 * number, and reads return those blocks with their sums. The complete request succeeds only when
 * every announced block is held and the bytes add up to the announced checksum. Requests on the
 * long report id carry whole blocks, and all others use the short id. The answer to a write goes
 * out on the short id and the answer to a read on the long one.
 */
#include <algorithm>

#include "base/byte_order.h"
#include "base/byte_sum.h"
#include "device/bootloader_commands.h"
#include "device/commands.h"
#include "package/firmware_image.h"
#include "sim/sim_firmware.h"

namespace zeltar {

namespace {

// The flash sequence numbers block index i as (i + 20) modulo 256.
constexpr uint8_t kFirstBlockNumber = 20;
constexpr size_t kBlockNumberOffset = 2;
// A write request has its sum at bytes 3 and 4, low byte first, while a read's response has it at
// bytes 6 and 7.
constexpr size_t kBlockSumOffset = 3;
constexpr size_t kReadBackSumOffset = 6;
constexpr size_t kEchoCorruptOffset = kPayloadOffset + 512;

}  // namespace

SimBootloader::SimBootloader(const SimProfile& profile) : profile_(profile) {
    auto pair = ReportIdPairFor(profile.modelCode);
    shortId_ = pair.shortId;
    longId_ = pair.longId;
}

size_t SimBootloader::ReportLength(uint8_t reportId) const {
    if (reportId == shortId_ || reportId == kBldrModelCodeReportId) return kShortReportLength;
    if (reportId == longId_) return kLongReportLength;
    return 0;
}

// When the profile's short id is the model-code id itself, nothing is refused here, since the
// ordinary short commands then arrive on that id too.
bool SimBootloader::AcceptsRequest(const std::vector<uint8_t>& request) const {
    if (request[0] != kBldrModelCodeReportId || request[0] == shortId_) return true;
    return request[kCommandOffset] == kModelCodeCommand.code;
}

SimAnswer SimBootloader::Answer(const std::vector<uint8_t>& request) {
    const uint8_t command = request[kCommandOffset];
    // This goes before the short commands because the two ids can be equal, and the model-code
    // query must still get its own answer.
    if (request[0] == kBldrModelCodeReportId && command == kModelCodeCommand.code) return AnswerModelCode();
    if (request[0] == longId_) {
        if (command == kEchoCommand.code) return AnswerEcho(request);
        if (command == kWriteBlockCommand.code) return AnswerWrite(request);
        return {NewSimResponse(shortId_, kShortReportLength, kSimStatusRejected)};
    }
    if (command == kBldrInfoCommand.code) return AnswerInfo();
    if (command == kBldrStartCommand.code) return AnswerStart(request);
    if (command == kReadBlockCommand.code) return AnswerRead(request);
    if (command == kBldrCompleteCommand.code) return AnswerComplete();
    return {NewSimResponse(shortId_, kShortReportLength, kSimStatusRejected)};
}

bool SimBootloader::IsBlockWrite(const std::vector<uint8_t>& request) const {
    return request.size() > kCommandOffset && request[0] == longId_ && request[kCommandOffset] == kWriteBlockCommand.code;
}

bool SimBootloader::IsComplete(const std::vector<uint8_t>& request) const {
    return request.size() > kCommandOffset && request[0] == shortId_ &&
           request[kCommandOffset] == kBldrCompleteCommand.code;
}

SimAnswer SimBootloader::AnswerModelCode() const {
    auto response = NewSimResponse(kBldrModelCodeReportId, kShortReportLength, profile_.modelCodeStatus);
    for (size_t i = 0; i < profile_.modelCode.size() && i < 4; ++i)
        response[kPayloadOffset + i] = static_cast<uint8_t>(profile_.modelCode[i]);
    return {response};
}

SimAnswer SimBootloader::AnswerEcho(const std::vector<uint8_t>& request) const {
    auto response = NewSimResponse(longId_, kLongReportLength, kStatusDone);
    std::copy(request.begin() + kPayloadOffset, request.begin() + kPayloadOffset + kBlockSize,
              response.begin() + kPayloadOffset);
    // Flips bits in one echoed byte, 512 bytes into the payload, and still reports success, so
    // only a comparison of the data shows the fault.
    if (profile_.echoCorrupt) response[kEchoCorruptOffset] ^= 0x5A;
    return {response};
}

SimAnswer SimBootloader::AnswerInfo() const {
    auto response = NewSimResponse(shortId_, kShortReportLength, kStatusDone);
    StoreLe16(response.data() + kPayloadOffset, profile_.infoVid);
    StoreLe16(response.data() + kPayloadOffset + 2, profile_.infoPid);
    return {response};
}

// Starts over whatever came before: blocks, reported mismatches and the write count go, but the
// number of completed updates stays.
SimAnswer SimBootloader::AnswerStart(const std::vector<uint8_t>& request) {
    started_ = true;
    blockCount_ = request[kPayloadOffset];
    imageChecksum_ = 0;
    // The checksum follows the count byte, low byte first: bytes 10 27 00 00 (hexadecimal) give
    // 0x2710, which is 10000.
    for (size_t i = 0; i < 4; ++i) imageChecksum_ |= static_cast<uint32_t>(request[kPayloadOffset + 1 + i]) << (8 * i);
    blocks_.clear();
    mismatchReported_.clear();
    acceptedWrites_ = 0;
    return {NewSimResponse(shortId_, kShortReportLength, kStatusDone)};
}

bool SimBootloader::InAnnouncedRange(uint8_t blockNumber) const {
    // The cast wraps the difference into 0 to 255: number 20 is index 0, number 3 is index 239 and
    // number 19 is index 255. The count comes from one byte, so index 255 is never in range.
    int index = static_cast<uint8_t>(blockNumber - kFirstBlockNumber);
    return started_ && index < blockCount_;
}

SimAnswer SimBootloader::AnswerWrite(const std::vector<uint8_t>& request) {
    const uint8_t blockNumber = request[kBlockNumberOffset];
    if (!InAnnouncedRange(blockNumber)) return {NewSimResponse(shortId_, kShortReportLength, kSimStatusRejected)};
    const uint8_t* data = request.data() + kPayloadOffset;
    if (BlockSum(data) != LoadLe16(request.data() + kBlockSumOffset))
        return {NewSimResponse(shortId_, kShortReportLength, kSimStatusBadBlockSum)};
    // A block whose read-back went wrong is rewritten with the profile's answer.
    if (mismatchReported_.count(blockNumber) && profile_.rewriteStatus != kStatusDone)
        return {NewSimResponse(shortId_, kShortReportLength, profile_.rewriteStatus)};
    // A block written again replaces the one held, and the write is counted again.
    std::copy_n(data, kBlockSize, blocks_[blockNumber].begin());
    ++acceptedWrites_;
    return {NewSimResponse(shortId_, kShortReportLength, kStatusDone)};
}

SimAnswer SimBootloader::AnswerRead(const std::vector<uint8_t>& request) {
    const uint8_t blockNumber = request[kBlockNumberOffset];
    if (!InAnnouncedRange(blockNumber)) return {NewSimResponse(longId_, kLongReportLength, kSimStatusRejected)};
    auto response = NewSimResponse(longId_, kLongReportLength, kStatusDone);
    auto held = blocks_.find(blockNumber);
    // An announced block not yet written reads as zeros with status done, and the sum below is
    // that of the zeros.
    if (held != blocks_.end()) std::copy(held->second.begin(), held->second.end(), response.begin() + kPayloadOffset);
    uint16_t sum = BlockSum(response.data() + kPayloadOffset);
    const auto& mismatches = profile_.readbackMismatch;
    // The insert runs only for a listed block and succeeds only the first time, so each listed
    // block reports one wrong sum per start. The list holds block numbers, not indexes: 20 names
    // the first block.
    bool reportWrongSum = std::find(mismatches.begin(), mismatches.end(), blockNumber) != mismatches.end() &&
                          mismatchReported_.insert(blockNumber).second;
    if (reportWrongSum) sum = static_cast<uint16_t>(sum + 1);
    StoreLe16(response.data() + kReadBackSumOffset, sum);
    return {response};
}

// With 30 blocks announced, numbers 20 to 49 must be held; with 240, the numbers run past 255 and
// end at 3.
bool SimBootloader::ImageIsWhole() const {
    uint32_t checksum = 0;
    for (int index = 0; index < blockCount_; ++index) {
        auto held = blocks_.find(static_cast<uint8_t>(index + kFirstBlockNumber));
        if (held == blocks_.end()) return false;
        checksum += ByteSum(held->second.data(), held->second.size());
    }
    return checksum == imageChecksum_;
}

SimAnswer SimBootloader::AnswerComplete() {
    if (!started_ || !ImageIsWhole()) return {NewSimResponse(shortId_, kShortReportLength, kSimStatusBadImage)};
    ++completedUpdates_;
    // The true asks for the restart, which comes once this response has been read. A refused image
    // keeps the blocks, so missing ones can still be written.
    return {NewSimResponse(shortId_, kShortReportLength, kStatusDone), true};
}

// Empty when the block has not been written since the last start.
std::vector<uint8_t> SimBootloader::HeldBlock(uint8_t blockNumber) const {
    auto held = blocks_.find(blockNumber);
    if (held == blocks_.end()) return {};
    return {held->second.begin(), held->second.end()};
}

}  // namespace zeltar
