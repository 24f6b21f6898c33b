// Frames, waits and results of every command, against a scripted backend.
#include <gtest/gtest.h>

#include <functional>

#include "device/bootloader_commands.h"
#include "device/command_results.h"
#include "device/commands.h"
#include "device/device_link.h"
#include "support/fake_hid_platform.h"
#include "device/param_names.h"
#include "package/firmware_image.h"

namespace zeltar::test {
namespace {

// Each test gets its own fake, clock and link, so scripted outcomes and recorded requests do not
// carry over.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.interfaces = {{kVendorId, kNormalProductId, kCommandUsagePage, kCommandUsage}};
        // A fatal failure in SetUp keeps the test body from running, so no command is tried on a
        // link that found no device.
        ASSERT_EQ(link.FindHidDevice(kNormalProductId), 1);
        block.assign(kBlockSize, 0);
        // 13 is odd, so any 256 bytes in a row are all different and a shifted copy shows up in a
        // comparison. Byte 20, for example, is 260 cut to 4.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 13);
    }

    // The device echoes the payload of what it was sent, as the bootloader does.
    void EchoPayload() {
        fake.respond = [](const std::vector<uint8_t>& lastSent, uint8_t* buffer, size_t length) {
            // Both limits are needed, because a 64 byte request can have a 1041 byte answer and
            // the other way round. The bytes before the payload are not copied.
            for (size_t i = kPayloadOffset; i < length && i < lastSent.size(); ++i) buffer[i] = lastSent[i];
        };
    }

    FakeHidPlatform fake;
    VirtualClock clock;
    // Built from fake and clock, so it must be declared after them.
    DeviceLink link{fake, clock};
    std::vector<uint8_t> block;
};

// The id of the 64 byte reports comes first, that of the 1041 byte reports second.
constexpr ReportIdPair kFifties{0x50, 0x51};
constexpr ReportIdPair kEighties{0x80, 0x81};

// ---- The frame of every command ----

struct FrameCase {
    const char* name;
    // Hides the different argument lists, so that one test body can run every command; commands
    // that send no block ignore the second argument.
    std::function<CommandResult(DeviceLink& link, const uint8_t* block)> run;
    uint8_t requestId;
    uint32_t requestLength;
    uint8_t code;
    uint32_t waitMs;
    uint8_t responseId;
    uint32_t responseLength;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

ModelCodeBytes gCode;
VersionRecord gVersion;
BldrInfoRecord gInfo;
// ReadBlock hands over the whole response with its header, so a block's length would be too small.
std::vector<uint8_t> gReadBack(kLongReportLength);

// After the call, each row gives the request's id, length, code and wait, then the response's id
// and length. The two directions can differ: WriteBlock sends 1041 bytes under 0x51 and is
// answered with 64 under 0x50, while ReadBlock does the reverse.
const FrameCase kFrames[] = {
    {"ModelCode", [](DeviceLink& l, const uint8_t*) { return QueryModelCode(l, gCode); }, 0x60, 64, 0x1A, 100, 0x60,
     64},
    {"Version", [](DeviceLink& l, const uint8_t*) { return QueryFirmwareVersion(l, gVersion); }, 0x60, 64, 0x02, 50,
     0x60, 64},
    {"EnterBootloader", [](DeviceLink& l, const uint8_t*) { return SendBlRequest(l); }, 0x60, 64, 0x3A, 50, 0x60, 64},
    {"BldrModelCode", [](DeviceLink& l, const uint8_t*) { return QueryBldrModelCode(l, gCode); }, 0x50, 64, 0x1A, 100,
     0x50, 64},
    {"Echo", [](DeviceLink& l, const uint8_t* b) { return SendBldrEcho(l, b, kEighties); }, 0x81, 1041, 0x01, 20, 0x81,
     1041},
    {"Info", [](DeviceLink& l, const uint8_t*) { return GetBldrInfo(l, gInfo, kEighties); }, 0x80, 64, 0x02, 100, 0x80,
     64},
    {"Start", [](DeviceLink& l, const uint8_t*) { return SendBldrStart(l, 3, 99, kEighties); }, 0x80, 64, 0x03, 50,
     0x80, 64},
    {"WriteBlock", [](DeviceLink& l, const uint8_t* b) { return WriteBlock(l, b, 20, kFifties); }, 0x51, 1041, 0x06,
     60, 0x50, 64},
    {"ReadBlock", [](DeviceLink& l, const uint8_t*) { return ReadBlock(l, 20, gReadBack.data(), kFifties); }, 0x50, 64,
     0x07, 20, 0x51, 1041},
    {"Complete", [](DeviceLink& l, const uint8_t*) { return SendBldrComplete(l, kEighties); }, 0x80, 64, 0x09, 50,
     0x80, 64},
};

class FrameTest : public CommandsTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, RequestWaitAndResponse) {
    const auto& c = GetParam();
    // The Echo row needs this: it ends in kCheckFailed unless its payload comes back unchanged.
    EchoPayload();
    EXPECT_EQ(c.run(link, block.data()), kDone);
    ASSERT_EQ(fake.sent.size(), 1u);
    const auto& request = fake.sent[0];
    EXPECT_EQ(request.size(), c.requestLength);
    EXPECT_EQ(request[0], c.requestId);
    EXPECT_EQ(request[1], c.code);
    EXPECT_EQ(clock.Waits(), std::vector<uint32_t>{c.waitMs});
    ASSERT_EQ(fake.readAsked.size(), 1u);
    // The recorded buffer is the one handed to the read, before the answer is filled in. Being
    // zeroed, it cannot pass off bytes of an earlier response as new ones.
    std::vector<uint8_t> expectedRead(c.responseLength, 0);
    expectedRead[0] = c.responseId;
    EXPECT_EQ(fake.readAsked[0], expectedRead) << "the response buffer starts zeroed with its id";
}

TEST_P(FrameTest, FailedSendStillWaits) {
    const auto& c = GetParam();
    fake.sendOutcomes = {Fails(kErrorAccessDenied)};
    EXPECT_EQ(c.run(link, block.data()), kSendFailed);
    // The wait is made even though the send failed, but no read follows it.
    EXPECT_EQ(clock.Waits(), std::vector<uint32_t>{c.waitMs});
    EXPECT_TRUE(fake.readAsked.empty());
}

// The status byte is handed over as the device sent it, 0 and 2 included:
// no status reads like a failed send or read.
TEST_P(FrameTest, FailedReadAndDeviceStatus) {
    const auto& c = GetParam();
    EchoPayload();
    fake.readOutcomes = {Fails(kErrorAccessDenied)};
    EXPECT_EQ(c.run(link, block.data()), kReadFailed);
    // Status 3 is not in this list because GetBldrInfo reads again on it, as
    // InfoKeepsTheLastBusyResponse shows.
    for (uint8_t status : std::initializer_list<uint8_t>{0, 2, 5}) {
        fake.readOutcomes = {Ok(status)};
        EXPECT_EQ(c.run(link, block.data()), Status(status));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, FrameTest, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Identity queries ----

TEST_F(CommandsTest, ModelCodeIsDeliveredWhateverTheStatus) {
    fake.respond = [](const std::vector<uint8_t>&, uint8_t* buffer, size_t) {
        buffer[16] = 'R';
        buffer[17] = '5';
        buffer[18] = '0';
        buffer[19] = '0';
    };
    // Status 5 is passed on as the result, yet the four code bytes are still copied out, unlike
    // the version query below.
    fake.readOutcomes = {Ok(5)};
    ModelCodeBytes code{};
    EXPECT_EQ(QueryModelCode(link, code), Status(5));
    EXPECT_EQ(std::string(code.begin(), code.end()), "R500");
}

TEST_F(CommandsTest, VersionIsLittleEndianAndOnlyTakenOnSuccess) {
    fake.respond = [](const std::vector<uint8_t>&, uint8_t* buffer, size_t) {
        buffer[16] = 0x34;
        buffer[17] = 0x01;
        buffer[29] = 0xAB;
    };
    VersionRecord record{};
    ASSERT_EQ(QueryFirmwareVersion(link, record), kDone);
    // The low byte comes first: 0x34 and 0x01 make 0x0134, which is 308.
    EXPECT_EQ(FirmwareVersionOf(record), 308);
    // The record starts at response byte 16, so its byte 13 is response byte 29.
    EXPECT_EQ(record[13], 0xAB);

    VersionRecord untouched{};
    // A filler value that shows whether a refused answer wrote to the record.
    untouched.fill(0x11);
    fake.readOutcomes = {Ok(5)};
    EXPECT_EQ(QueryFirmwareVersion(link, untouched), Status(5));
    EXPECT_EQ(untouched[0], 0x11);
}

struct PairCase {
    // A std::string, so that a code can hold a zero byte. The five character "R500" with a zero at
    // its end must not match, as it would if compared as a C string.
    std::string modelCode;
    uint8_t shortId;
    uint8_t longId;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << TestNameOf(c.modelCode); }

class ReportIdPairTest : public ::testing::TestWithParam<PairCase> {};

// The match is exact in case and length; each other code listed, the empty one included, gets the
// eighties pair.
TEST_P(ReportIdPairTest, OnlyExactlyR500SelectsTheFiftiesPair) {
    auto pair = ReportIdPairFor(GetParam().modelCode);
    EXPECT_EQ(pair.shortId, GetParam().shortId);
    EXPECT_EQ(pair.longId, GetParam().longId);
}

INSTANTIATE_TEST_SUITE_P(Codes, ReportIdPairTest,
                         ::testing::Values(PairCase{"R500", 0x50, 0x51}, PairCase{"r500", 0x80, 0x81},
                                           PairCase{"", 0x80, 0x81}, PairCase{"R5000", 0x80, 0x81},
                                           PairCase{"R50", 0x80, 0x81}, PairCase{std::string("R500\0", 5), 0x80, 0x81},
                                           PairCase{"X700", 0x80, 0x81}),
                         [](const auto& info) { return TestNameOf(info.param.modelCode); });

// ---- Bootloader command layouts ----

TEST_F(CommandsTest, EnterBootloaderCarriesTheGuard) {
    EXPECT_EQ(SendBlRequest(link), kDone);
    const auto& request = fake.sent[0];
    EXPECT_EQ(request[2], 0);
    EXPECT_EQ(request[3], 0);
    // The guard sits low byte first in header bytes 4 to 7. The top byte is widened before the
    // shift, since a value from 0x80 up would not fit a signed int.
    uint32_t guard = request[4] | (request[5] << 8) | (request[6] << 16) | (static_cast<uint32_t>(request[7]) << 24);
    EXPECT_EQ(guard, kEnterBootloaderGuard);
}

// The expected sum adds up the block's bytes and keeps the low 16 bits. A block of 1024 bytes of
// 0xFF adds up to 0x3FC00, which leaves 0xFC00: low byte 0x00, high byte 0xFC.
struct BlockSumCase {
    uint8_t fill;
    uint8_t low;
    uint8_t high;
};

void PrintTo(const BlockSumCase& c, std::ostream* os) { *os << TestNameOf("Fill", c.fill); }

class WriteBlockSumTest : public CommandsTest, public ::testing::WithParamInterface<BlockSumCase> {};

TEST_P(WriteBlockSumTest, SumAndDataInTheRequest) {
    std::vector<uint8_t> data(kBlockSize, GetParam().fill);
    // A block number above 127 shows that the top bit of its byte survives.
    EXPECT_EQ(WriteBlock(link, data.data(), 0x8C, kFifties), kDone);
    const auto& request = fake.sent[0];
    ASSERT_EQ(request.size(), kLongReportLength);
    EXPECT_EQ(request[2], 0x8C);
    EXPECT_EQ(request[3], GetParam().low);
    EXPECT_EQ(request[4], GetParam().high);
    for (size_t i = 5; i < kPayloadOffset; ++i) EXPECT_EQ(request[i], 0) << i;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), request.begin() + kPayloadOffset));
    // Header and block take 16 + 1024 = 1040 bytes, so one byte of the 1041 is left over and must
    // stay zero.
    EXPECT_EQ(request[1040], 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, WriteBlockSumTest,
                         ::testing::Values(BlockSumCase{0xFF, 0x00, 0xFC}, BlockSumCase{0x00, 0x00, 0x00},
                                           BlockSumCase{0x01, 0x00, 0x04}),
                         [](const auto& info) { return TestNameOf("Fill", info.param.fill); });

TEST_F(CommandsTest, StartCarriesCountAndChecksum) {
    EXPECT_EQ(SendBldrStart(link, 120, 0x12345678, kFifties), kDone);
    const auto& request = fake.sent[0];
    // The count 120 is 0x78, which happens to equal the lowest checksum byte after it. The
    // checksum follows directly, low byte first, with no padding.
    EXPECT_EQ(request[16], 0x78);
    EXPECT_EQ(request[17], 0x78);
    EXPECT_EQ(request[18], 0x56);
    EXPECT_EQ(request[19], 0x34);
    EXPECT_EQ(request[20], 0x12);
}

TEST_F(CommandsTest, StartRefusesACountThatDoesNotFitItsByte) {
    // Cut to a byte, 256 would become 0 and -1 would become 255, so both are refused before
    // anything is sent.
    EXPECT_EQ(SendBldrStart(link, 256, 1, kFifties), kCheckFailed);
    EXPECT_EQ(SendBldrStart(link, -1, 1, kFifties), kCheckFailed);
    EXPECT_TRUE(fake.sent.empty());
    EXPECT_EQ(SendBldrStart(link, 255, 1, kFifties), kDone);
}

TEST_F(CommandsTest, EchoWithOneByteChangedFailsDespiteStatusOne) {
    fake.respond = [](const std::vector<uint8_t>& lastSent, uint8_t* buffer, size_t length) {
        std::copy(lastSent.begin() + kPayloadOffset, lastSent.end(), buffer + kPayloadOffset);
        // Byte 1039 is the last one of the block, so this passes only if the comparison runs to
        // the block's very end.
        buffer[1039] ^= 1;
    };
    EXPECT_EQ(SendBldrEcho(link, block.data(), kFifties), kCheckFailed);
    EXPECT_EQ(fake.sent[0][2], 0x01);
    EXPECT_EQ(fake.sent[0][1040], 0);
}

TEST_F(CommandsTest, InfoKeepsTheLastBusyResponse) {
    fake.respond = [](const std::vector<uint8_t>&, uint8_t* buffer, size_t) {
        buffer[16] = 0xD4;
        buffer[63] = 0x42;
    };
    // With every read answered as busy, the command stops after eleven reads and returns status 3
    // together with the last record. A twelfth read would break the count checked below.
    fake.readOutcomes = std::deque<FakeOutcome>(11, Ok(3));
    BldrInfoRecord record{};
    EXPECT_EQ(GetBldrInfo(link, record, kFifties), Status(3));
    EXPECT_EQ(record[0], 0xD4);
    // The record covers response bytes 16 to 63, so its last index is 47.
    EXPECT_EQ(record[47], 0x42);
    EXPECT_EQ(fake.readAsked.size(), 11u);
}

TEST_F(CommandsTest, ReadBlockFillsOnlyOnSuccess) {
    fake.respond = [](const std::vector<uint8_t>&, uint8_t* buffer, size_t) { buffer[6] = 0x34; };
    std::vector<uint8_t> readBack(kLongReportLength, 0x77);
    fake.readOutcomes = {Ok(5)};
    EXPECT_EQ(ReadBlock(link, 20, readBack.data(), kFifties), Status(5));
    // The answer had 0x34 in this byte, so the old 0x77 proves that nothing was copied on status
    // 5.
    EXPECT_EQ(readBack[6], 0x77);
    EXPECT_EQ(ReadBlock(link, 20, readBack.data(), kFifties), kDone);
    // The id is copied too, so offsets in the result are those of the report, not of the block.
    EXPECT_EQ(readBack[0], 0x51);
    EXPECT_EQ(readBack[6], 0x34);
    EXPECT_EQ(fake.sent[1][2], 20);
}

// ---- Block confirmation ----

struct ConfirmCase {
    const char* name;
    bool sumMatches;
    std::deque<FakeOutcome> reads;  // read-back first, then the rewrites' answers
    CommandResult expected;
    // Write requests expected after the one read-back.
    size_t rewrites;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

class MakeSureBlockTest : public CommandsTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(MakeSureBlockTest, Outcome) {
    const auto& c = GetParam();
    // Adding 1 makes the device's sum wrong for the block; the cast keeps it to 16 bits if it
    // wraps.
    const uint16_t sum = static_cast<uint16_t>(BlockSum(block.data()) + (c.sumMatches ? 0 : 1));
    fake.respond = [sum](const std::vector<uint8_t>&, uint8_t* buffer, size_t length) {
        // Only the read-back answer is long. The answers to rewrites are short and carry no sum.
        if (length == kLongReportLength) {
            buffer[6] = static_cast<uint8_t>(sum);
            buffer[7] = static_cast<uint8_t>(sum >> 8);
        }
    };
    fake.readOutcomes = c.reads;
    EXPECT_EQ(MakeSureBlock(link, block.data(), 33, kEighties), c.expected);
    ASSERT_FALSE(fake.sent.empty());
    EXPECT_EQ(fake.sent[0][1], kReadBlockCommand.code);
    // One read-back, then the rewrites: the block is not read again after a rewrite, whose own
    // status decides.
    EXPECT_EQ(fake.sent.size(), 1 + c.rewrites);
    for (size_t i = 1; i < fake.sent.size(); ++i) {
        EXPECT_EQ(fake.sent[i][0], 0x81);
        EXPECT_EQ(fake.sent[i][1], kWriteBlockCommand.code);
        EXPECT_EQ(fake.sent[i][2], 33);
    }
}

// A failed or refused read-back ends the check without a rewrite. On a wrong sum the block is
// rewritten until a rewrite answers with status 1, at most ten times. In ThirdRewriteSucceeds the
// answers 6, 6 and 1 make three rewrites; after ten refusals the result is kCheckFailed, not the
// last status.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, MakeSureBlockTest,
    ::testing::Values(ConfirmCase{"SumMatches", true, {Ok(1)}, kDone, 0},
                      ConfirmCase{"ReadBackFails", true, {Fails(kErrorAccessDenied)}, kReadFailed, 0},
                      ConfirmCase{"ReadBackStatusError", true, {Ok(5)}, Status(5), 0},
                      ConfirmCase{"ThirdRewriteSucceeds", false, {Ok(1), Ok(6), Ok(6), Ok(1)}, kDone, 3},
                      ConfirmCase{"TenRewritesFail", false, std::deque<FakeOutcome>{Ok(1), Ok(6), Ok(6), Ok(6), Ok(6),
                                                                                    Ok(6), Ok(6), Ok(6), Ok(6), Ok(6),
                                                                                    Ok(6)},
                                  kCheckFailed, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, ConfirmationWaitsAfterTheReadBack) {
    const uint16_t sum = BlockSum(block.data());
    fake.respond = [sum](const std::vector<uint8_t>&, uint8_t* buffer, size_t) {
        buffer[6] = static_cast<uint8_t>(sum);
        buffer[7] = static_cast<uint8_t>(sum >> 8);
    };
    EXPECT_EQ(MakeSureBlock(link, block.data(), 20, kFifties), kDone);
    // The first 20 is ReadBlock's own wait. The 30 is added by MakeSureBlock, even though the sum
    // matches and nothing is rewritten.
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{20, 30}));
}

}  // namespace
}  // namespace zeltar::test
