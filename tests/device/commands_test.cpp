// Frames, waits and results of every command, against a scripted backend.
#include <gtest/gtest.h>

#include <functional>

#include "device/bootloader_commands.h"
#include "device/commands.h"
#include "device/device_link.h"
#include "device/fake_hid_platform.h"
#include "device/param_names.h"
#include "package/firmware_image.h"

namespace zeltar::test {
namespace {

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallDeviceLink(&fake, &clock);
        fake.interfaces = {{kVendorId, kNormalProductId, kCommandUsagePage, kCommandUsage}};
        ASSERT_EQ(FindHidDevice(kNormalProductId), 1);
        block.assign(kBlockSize, 0);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 13);
    }
    void TearDown() override { InstallDeviceLink(nullptr, nullptr); }

    // The device echoes the payload of what it was sent, as the bootloader does.
    void EchoPayload() {
        fake.respond = [](const std::vector<uint8_t>& lastSent, uint8_t* buffer, size_t length) {
            for (size_t i = kPayloadOffset; i < length && i < lastSent.size(); ++i) buffer[i] = lastSent[i];
        };
    }

    FakeHidPlatform fake;
    VirtualClock clock;
    std::vector<uint8_t> block;
};

// ---- The frame of every command ----

struct FrameCase {
    const char* name;
    std::function<uint8_t(const uint8_t* block)> run;
    uint8_t requestId;
    uint32_t requestLength;
    uint8_t code;
    uint32_t waitMs;
    uint8_t responseId;
    uint32_t responseLength;
    // Results when the send fails, when the read fails, and for status 5.
    uint8_t sendFailed;
    uint8_t readFailed;
    uint8_t statusFive;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

ModelCodeBytes gCode;
VersionRecord gVersion;
BldrInfoRecord gInfo;
std::vector<uint8_t> gReadBack(kLongReportLength);

const FrameCase kFrames[] = {
    {"ModelCode", [](const uint8_t*) { return QueryModelCode(gCode); }, 0x60, 64, 0x1A, 100, 0x60, 64, 2, 0, 5},
    {"Version", [](const uint8_t*) { return QueryFirmwareVersion(gVersion); }, 0x60, 64, 0x02, 50, 0x60, 64, 2, 0, 5},
    {"EnterBootloader", [](const uint8_t*) { return SendBlRequest(); }, 0x60, 64, 0x3A, 50, 0x60, 64, 2, 2, 1},
    {"BldrModelCode", [](const uint8_t*) { return QueryBldrModelCode(gCode); }, 0x50, 64, 0x1A, 100, 0x50, 64, 2, 0,
     5},
    {"Echo", [](const uint8_t* b) { return SendBldrEcho(b, 0x81); }, 0x81, 1041, 0x01, 20, 0x81, 1041, 2, 0, 5},
    {"Info", [](const uint8_t*) { return GetBldrInfo(gInfo, 0x80); }, 0x80, 64, 0x02, 100, 0x80, 64, 2, 0, 5},
    {"Start", [](const uint8_t*) { return SendBldrStart(3, 99, 0x80); }, 0x80, 64, 0x03, 50, 0x80, 64, 2, 0, 5},
    {"WriteBlock", [](const uint8_t* b) { return WriteBlock(b, 20, 0x51, 0x50); }, 0x51, 1041, 0x06, 60, 0x50, 64, 2,
     0, 5},
    {"ReadBlock", [](const uint8_t*) { return ReadBlock(20, gReadBack.data(), 0x50, 0x51); }, 0x50, 64, 0x07, 20, 0x51,
     1041, 2, 0, 5},
    {"Complete", [](const uint8_t*) { return SendBldrComplete(0x80); }, 0x80, 64, 0x09, 50, 0x80, 64, 2, 0, 5},
};

class FrameTest : public CommandsTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, RequestWaitAndResponse) {
    const auto& c = GetParam();
    EchoPayload();
    EXPECT_EQ(c.run(block.data()), 1);
    ASSERT_EQ(fake.sent.size(), 1u);
    const auto& request = fake.sent[0];
    EXPECT_EQ(request.size(), c.requestLength);
    EXPECT_EQ(request[0], c.requestId);
    EXPECT_EQ(request[1], c.code);
    EXPECT_EQ(clock.Waits(), std::vector<uint32_t>{c.waitMs});
    ASSERT_EQ(fake.readAsked.size(), 1u);
    std::vector<uint8_t> expectedRead(c.responseLength, 0);
    expectedRead[0] = c.responseId;
    EXPECT_EQ(fake.readAsked[0], expectedRead) << "the response buffer starts zeroed with its id";
}

TEST_P(FrameTest, FailedSendStillWaits) {
    const auto& c = GetParam();
    fake.sendOutcomes = {Fails(kErrorAccessDenied)};
    EXPECT_EQ(c.run(block.data()), c.sendFailed);
    EXPECT_EQ(clock.Waits(), std::vector<uint32_t>{c.waitMs});
    EXPECT_TRUE(fake.readAsked.empty());
}

TEST_P(FrameTest, FailedReadAndDeviceStatus) {
    const auto& c = GetParam();
    EchoPayload();
    fake.readOutcomes = {Fails(kErrorAccessDenied)};
    EXPECT_EQ(c.run(block.data()), c.readFailed);
    fake.readOutcomes = {Ok(5)};
    EXPECT_EQ(c.run(block.data()), c.statusFive);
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
    fake.readOutcomes = {Ok(5)};
    ModelCodeBytes code{};
    EXPECT_EQ(QueryModelCode(code), 5);
    EXPECT_EQ(std::string(code.begin(), code.end()), "R500");
}

TEST_F(CommandsTest, VersionIsLittleEndianAndOnlyTakenOnSuccess) {
    fake.respond = [](const std::vector<uint8_t>&, uint8_t* buffer, size_t) {
        buffer[16] = 0x34;
        buffer[17] = 0x01;
        buffer[29] = 0xAB;
    };
    VersionRecord record{};
    ASSERT_EQ(QueryFirmwareVersion(record), 1);
    EXPECT_EQ(FirmwareVersionOf(record), 308);
    EXPECT_EQ(record[13], 0xAB);

    VersionRecord untouched{};
    untouched.fill(0x11);
    fake.readOutcomes = {Ok(5)};
    EXPECT_EQ(QueryFirmwareVersion(untouched), 5);
    EXPECT_EQ(untouched[0], 0x11);
}

struct PairCase {
    std::string modelCode;
    uint8_t shortId;
    uint8_t longId;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << TestNameOf(c.modelCode); }

class ReportIdPairTest : public ::testing::TestWithParam<PairCase> {};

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

TEST_F(CommandsTest, EnterBootloaderCarriesTheGuardAndIgnoresTheStatus) {
    fake.readOutcomes = {Ok(5)};
    EXPECT_EQ(SendBlRequest(), 1);
    const auto& request = fake.sent[0];
    EXPECT_EQ(request[2], 0);
    EXPECT_EQ(request[3], 0);
    uint32_t guard = request[4] | (request[5] << 8) | (request[6] << 16) | (static_cast<uint32_t>(request[7]) << 24);
    EXPECT_EQ(guard, kEnterBootloaderGuard);
}

struct BlockSumCase {
    uint8_t fill;
    uint8_t low;
    uint8_t high;
};

void PrintTo(const BlockSumCase& c, std::ostream* os) { *os << TestNameOf("Fill", c.fill); }

class WriteBlockSumTest : public CommandsTest, public ::testing::WithParamInterface<BlockSumCase> {};

TEST_P(WriteBlockSumTest, SumAndDataInTheRequest) {
    std::vector<uint8_t> data(kBlockSize, GetParam().fill);
    EXPECT_EQ(WriteBlock(data.data(), 0x8C, 0x51, 0x50), 1);
    const auto& request = fake.sent[0];
    ASSERT_EQ(request.size(), kLongReportLength);
    EXPECT_EQ(request[2], 0x8C);
    EXPECT_EQ(request[3], GetParam().low);
    EXPECT_EQ(request[4], GetParam().high);
    for (size_t i = 5; i < kPayloadOffset; ++i) EXPECT_EQ(request[i], 0) << i;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), request.begin() + kPayloadOffset));
    EXPECT_EQ(request[1040], 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, WriteBlockSumTest,
                         ::testing::Values(BlockSumCase{0xFF, 0x00, 0xFC}, BlockSumCase{0x00, 0x00, 0x00},
                                           BlockSumCase{0x01, 0x00, 0x04}),
                         [](const auto& info) { return TestNameOf("Fill", info.param.fill); });

TEST_F(CommandsTest, StartCarriesCountAndChecksum) {
    EXPECT_EQ(SendBldrStart(120, 0x12345678, 0x50), 1);
    const auto& request = fake.sent[0];
    EXPECT_EQ(request[16], 0x78);
    EXPECT_EQ(request[17], 0x78);
    EXPECT_EQ(request[18], 0x56);
    EXPECT_EQ(request[19], 0x34);
    EXPECT_EQ(request[20], 0x12);
}

TEST_F(CommandsTest, StartRefusesACountThatDoesNotFitItsByte) {
    EXPECT_EQ(SendBldrStart(256, 1, 0x50), 2);
    EXPECT_EQ(SendBldrStart(-1, 1, 0x50), 2);
    EXPECT_TRUE(fake.sent.empty());
    EXPECT_EQ(SendBldrStart(255, 1, 0x50), 1);
}

TEST_F(CommandsTest, EchoWithOneByteChangedFailsDespiteStatusOne) {
    fake.respond = [](const std::vector<uint8_t>& lastSent, uint8_t* buffer, size_t length) {
        std::copy(lastSent.begin() + kPayloadOffset, lastSent.end(), buffer + kPayloadOffset);
        buffer[1039] ^= 1;
    };
    EXPECT_EQ(SendBldrEcho(block.data(), 0x51), 2);
    EXPECT_EQ(fake.sent[0][2], 0x01);
    EXPECT_EQ(fake.sent[0][1040], 0);
}

TEST_F(CommandsTest, InfoKeepsTheLastBusyResponse) {
    fake.respond = [](const std::vector<uint8_t>&, uint8_t* buffer, size_t) {
        buffer[16] = 0xD4;
        buffer[63] = 0x42;
    };
    fake.readOutcomes = std::deque<FakeOutcome>(11, Ok(3));
    BldrInfoRecord record{};
    EXPECT_EQ(GetBldrInfo(record, 0x50), 3);
    EXPECT_EQ(record[0], 0xD4);
    EXPECT_EQ(record[47], 0x42);
    EXPECT_EQ(fake.readAsked.size(), 11u);
}

TEST_F(CommandsTest, ReadBlockFillsOnlyOnSuccess) {
    fake.respond = [](const std::vector<uint8_t>&, uint8_t* buffer, size_t) { buffer[6] = 0x34; };
    std::vector<uint8_t> readBack(kLongReportLength, 0x77);
    fake.readOutcomes = {Ok(5)};
    EXPECT_EQ(ReadBlock(20, readBack.data(), 0x50, 0x51), 5);
    EXPECT_EQ(readBack[6], 0x77);
    EXPECT_EQ(ReadBlock(20, readBack.data(), 0x50, 0x51), 1);
    EXPECT_EQ(readBack[0], 0x51);
    EXPECT_EQ(readBack[6], 0x34);
    EXPECT_EQ(fake.sent[1][2], 20);
}

// ---- Block confirmation ----

struct ConfirmCase {
    const char* name;
    bool sumMatches;
    std::deque<FakeOutcome> reads;  // read-back first, then the rewrites' answers
    uint8_t expected;
    size_t rewrites;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

class MakeSureBlockTest : public CommandsTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(MakeSureBlockTest, Outcome) {
    const auto& c = GetParam();
    const uint16_t sum = static_cast<uint16_t>(BlockSum(block.data()) + (c.sumMatches ? 0 : 1));
    fake.respond = [sum](const std::vector<uint8_t>&, uint8_t* buffer, size_t length) {
        if (length == kLongReportLength) {
            buffer[6] = static_cast<uint8_t>(sum);
            buffer[7] = static_cast<uint8_t>(sum >> 8);
        }
    };
    fake.readOutcomes = c.reads;
    EXPECT_EQ(MakeSureBlock(block.data(), 33, 0x80, 0x81), c.expected);
    ASSERT_FALSE(fake.sent.empty());
    EXPECT_EQ(fake.sent[0][1], kReadBlockCommand.code);
    EXPECT_EQ(fake.sent.size(), 1 + c.rewrites);
    for (size_t i = 1; i < fake.sent.size(); ++i) {
        EXPECT_EQ(fake.sent[i][0], 0x81);
        EXPECT_EQ(fake.sent[i][1], kWriteBlockCommand.code);
        EXPECT_EQ(fake.sent[i][2], 33);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, MakeSureBlockTest,
    ::testing::Values(ConfirmCase{"SumMatches", true, {Ok(1)}, 1, 0},
                      ConfirmCase{"ReadBackFails", true, {Fails(kErrorAccessDenied)}, 0, 0},
                      ConfirmCase{"ReadBackStatusError", true, {Ok(5)}, 0, 0},
                      ConfirmCase{"ThirdRewriteSucceeds", false, {Ok(1), Ok(6), Ok(6), Ok(1)}, 1, 3},
                      ConfirmCase{"TenRewritesFail", false, std::deque<FakeOutcome>{Ok(1), Ok(6), Ok(6), Ok(6), Ok(6),
                                                                                    Ok(6), Ok(6), Ok(6), Ok(6), Ok(6),
                                                                                    Ok(6)},
                                  2, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, ConfirmationWaitsAfterTheReadBack) {
    const uint16_t sum = BlockSum(block.data());
    fake.respond = [sum](const std::vector<uint8_t>&, uint8_t* buffer, size_t) {
        buffer[6] = static_cast<uint8_t>(sum);
        buffer[7] = static_cast<uint8_t>(sum >> 8);
    };
    EXPECT_EQ(MakeSureBlock(block.data(), 20, 0x50, 0x51), 1);
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{20, 30}));
}

}  // namespace
}  // namespace zeltar::test
