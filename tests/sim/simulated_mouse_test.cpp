// The simulated mouse driven through the device link with a virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <thread>

#include "device/bootloader_commands.h"
#include "device/command_results.h"
#include "device/commands.h"
#include "device/device_link.h"
#include "device/param_names.h"
#include "package/firmware_image.h"
#include "sim/simulated_mouse.h"
#include "support/scratch_folder.h"

namespace zeltar::test {
namespace {

// Block i of an image goes out as number 20 + i, so the five blocks of the full session are 20 to
// 24. The ReadbackMismatch faults further down name blocks by these numbers, where 21 is the
// second block.
constexpr uint8_t kFirstBlockNumber = 20;
constexpr ReportIdPair kFifties{0x50, 0x51};
constexpr ReportIdPair kEighties{0x80, 0x81};

// Fills the image with bytes that differ from one 1024-byte stretch to the next. i * 7 alone
// repeats every 256 bytes, so i / 1024 adds one more per stretch: byte 0 is 0, while byte 1024 is
// 7168 + 1 = 7169, whose low byte is 1.
std::vector<uint8_t> TestImage(int blocks) {
    std::vector<uint8_t> image(static_cast<size_t>(blocks) * kBlockSize);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>((i * 7 + i / 1024) & 0xFF);
    return image;
}

// Plain sum of the bytes. The 0u start keeps the sum unsigned, so an overflow would wrap instead
// of being undefined. The start command announces this value, and the mouse judges the image by it
// on the complete command.
uint32_t ImageChecksum(const std::vector<uint8_t>& image) {
    return std::accumulate(image.begin(), image.end(), 0u);
}

// Joins a simulated mouse and a device link on one virtual clock, so that delays of seconds or an
// hour pass without real waiting. Mouse and link are null until a test calls Start, and the
// helpers below need the link it builds.
class SimulatedMouseTest : public ::testing::Test {
protected:
    // A bad profile is reported with EXPECT, because ASSERT returns void and this function returns
    // a reference. A test that calls Start again has to reset the link first: assigning the new
    // mouse destroys the one the old link was built on.
    SimulatedMouse& Start(const std::string& profileText = "") {
        std::string error;
        EXPECT_TRUE(ParseSimProfile(profileText, profile, error)) << error;
        mouse = std::make_unique<SimulatedMouse>(profile, clock);
        link = std::make_unique<DeviceLink>(*mouse, clock);
        return *mouse;
    }

    // Searches the way the flash sequence does: a try a second.
    bool FindWithin(uint16_t productId, int attempts) {
        // The wait follows the last failed try too, so n failed tries move the clock on by n
        // seconds.
        for (int i = 0; i < attempts; ++i) {
            if (link->FindHidDevice(productId)) return true;
            clock.WaitMs(1000);
        }
        return false;
    }

    // Enter-bootloader request through to the bootloader's handle.
    void EnterBootloader() {
        // A failed ASSERT leaves this helper alone, not the calling test, which goes on with its
        // next statement.
        ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
        ASSERT_EQ(SendBlRequest(*link), kDone);
        // The handle belongs to the normal mode and is dead once the request is answered, so it is
        // given up before the search for the other product id.
        link->CloseHidDevice();
        ASSERT_TRUE(FindWithin(kBootloaderProductId, 10));
    }

    // Exchanges a raw request.
    CommandResult RawResult(std::vector<uint8_t> request, const CommandTiming& command, uint8_t responseId,
                            uint32_t responseLength) {
        // The response bytes are dropped; the tests want the result of requests they have altered
        // by hand, such as a wrong guard or block sum.
        std::vector<uint8_t> response;
        return ExchangeCommand(*link, request, command.waitMs, responseId, responseLength, response);
    }

    // Members are destroyed in reverse order, so the link goes before the mouse it was built on,
    // and both go before the clock they run by.
    VirtualClock clock;
    SimProfile profile;
    std::unique_ptr<SimulatedMouse> mouse;
    std::unique_ptr<DeviceLink> link;
};

TEST_F(SimulatedMouseTest, WholeUpdateSession) {
    // Version is written in decimal and VersionAfterUpdate in hexadecimal: 0x134 is 256 + 48 + 4 =
    // 308, the version expected after the update.
    auto& sim = Start("[Mouse]\nVersion=304\nVersionAfterUpdate=0x134\n");
    const auto image = TestImage(5);
    const auto ids = ReportIdPairFor("R500");

    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    ModelCodeBytes code{};
    ASSERT_EQ(QueryModelCode(*link, code), kDone);
    EXPECT_EQ(std::string(code.begin(), code.end()), "R500");
    VersionRecord version{};
    ASSERT_EQ(QueryFirmwareVersion(*link, version), kDone);
    EXPECT_EQ(FirmwareVersionOf(version), 304);

    ASSERT_EQ(SendBlRequest(*link), kDone);
    link->CloseHidDevice();
    EXPECT_TRUE(sim.Absent());
    // 301 tries a second apart cover 0 to 300 s, and the search ends at the first hit.
    ASSERT_TRUE(FindWithin(kBootloaderProductId, 301));
    EXPECT_TRUE(sim.InBootloader());
    clock.WaitMs(10000);

    ASSERT_EQ(SendBldrEcho(*link, image.data(), ids), kDone);
    BldrInfoRecord info{};
    ASSERT_EQ(GetBldrInfo(*link, info, ids), kDone);
    // The ids are stored low byte first, the vendor id in bytes 0 and 1 and the product id in
    // bytes 2 and 3.
    EXPECT_EQ(info[0] | (info[1] << 8), kVendorId);
    EXPECT_EQ(info[2] | (info[3] << 8), kBootloaderProductId);
    clock.WaitMs(1000);

    // Block count and checksum go ahead of the data, which lets the mouse decide on the complete
    // command whether the image is whole.
    ASSERT_EQ(SendBldrStart(*link, 5, ImageChecksum(image), ids), kDone);
    for (int i = 0; i < 5; ++i) {
        const uint8_t* block = image.data() + i * kBlockSize;
        const auto number = static_cast<uint8_t>(i + kFirstBlockNumber);
        ASSERT_EQ(WriteBlock(*link, block, number, ids), kDone) << "block " << i;
        // Reads the block back and compares it with the data given here, so it has to follow the
        // write of the same number.
        ASSERT_EQ(MakeSureBlock(*link, block, number, ids), kDone) << "block " << i;
        clock.WaitMs(70);
    }
    clock.WaitMs(200);
    ASSERT_EQ(SendBldrComplete(*link, ids), kDone);
    EXPECT_EQ(sim.CompletedUpdates(), 1);
    link->CloseHidDevice();

    // The mouse is away while it restarts. Six seconds outlast the default reboot delay, so a
    // single try finds it.
    clock.WaitMs(6000);
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    ASSERT_EQ(QueryFirmwareVersion(*link, version), kDone);
    EXPECT_EQ(FirmwareVersionOf(version), 308);
    EXPECT_FALSE(sim.InBootloader());
    link->CloseHidDevice();
    EXPECT_EQ(sim.OpenHandleCount(), 0);
}

// A worker thread drives a session while this thread keeps asking the mouse for its state. The
// answers are thrown away, since they may be out of date at once; what matters is that the calls
// overlap.
TEST_F(SimulatedMouseTest, InspectionFromAnotherThreadDuringASession) {
    auto& sim = Start("[Mouse]\nVersionAfterUpdate=305\n");
    std::atomic<bool> done{false};
    // An ASSERT that fails in here returns from this lambda alone, so the worker still sets done
    // and the loop below comes to an end.
    auto session = [&] {
        EnterBootloader();
        const auto image = TestImage(3);
        ASSERT_EQ(SendBldrStart(*link, 3, ImageChecksum(image), kFifties), kDone);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(
                WriteBlock(*link, image.data() + i * kBlockSize, static_cast<uint8_t>(kFirstBlockNumber + i), kFifties),
                kDone);
        ASSERT_EQ(SendBldrComplete(*link, kFifties), kDone);
        link->CloseHidDevice();
    };
    // The session starts only once the inspection has begun, so that the two
    // overlap however the threads are scheduled: on virtual time a whole
    // session may otherwise be over before the first look.
    std::atomic<int> looks{0};
    std::thread worker([&] {
        while (looks.load() == 0) std::this_thread::yield();
        session();
        done = true;
    });
    // The body runs once before done is looked at, and its ++looks is what releases the worker.
    do {
        sim.InBootloader();
        sim.CurrentVersion();
        sim.AcceptedBlockWrites();
        sim.OpenHandleCount();
        ++looks;
    } while (!done);
    worker.join();
    clock.Advance(3000);
    EXPECT_EQ(sim.CurrentVersion(), 305);
}

TEST_F(SimulatedMouseTest, CommandChannelIsFoundAmongOtherCollections) {
    auto& sim = Start();
    const auto paths = sim.ListInterfaces();
    EXPECT_GT(paths.size(), 1u);
    // A search that finds nothing leaves no handle open, while one that succeeds leaves a single
    // handle open until CloseHidDevice.
    EXPECT_EQ(link->FindHidDevice(kBootloaderProductId), 0);
    EXPECT_EQ(sim.OpenHandleCount(), 0);
    EXPECT_EQ(link->FindHidDevice(kNormalProductId), 1);
    EXPECT_EQ(sim.OpenHandleCount(), 1);
    link->CloseHidDevice();
    EXPECT_EQ(sim.OpenHandleCount(), 0);
}

TEST_F(SimulatedMouseTest, NormalHandleIsDeadOnceTheRequestIsAnswered) {
    Start();
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    ASSERT_EQ(SendBlRequest(*link), kDone);
    // The handle from before the request is still in use here. The mouse has left its normal mode,
    // so the query fails at the send and brings no status.
    VersionRecord version{};
    EXPECT_EQ(QueryFirmwareVersion(*link, version), kSendFailed) << "the send fails like a device that is gone";
    EXPECT_EQ(link->FindHidDevice(kNormalProductId), 0);
}

TEST_F(SimulatedMouseTest, BootloaderAppearsAfterItsDelay) {
    auto& sim = Start("[Mouse]\nBootloaderDelayMs=2500\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    ASSERT_EQ(SendBlRequest(*link), kDone);
    // The delay runs from the end of the request. After 2499 ms the mouse is still away, and 1 ms
    // more brings it up, so the delay is over at exactly 2500 ms.
    clock.Advance(2499);
    EXPECT_TRUE(sim.Absent());
    EXPECT_EQ(link->FindHidDevice(kBootloaderProductId), 0);
    clock.Advance(1);
    EXPECT_EQ(link->FindHidDevice(kBootloaderProductId), 1);
}

TEST_F(SimulatedMouseTest, NeverDelaysKeepTheMouseAway) {
    // A delay of -1 keeps the mouse from coming back: after an hour of virtual time, 3600 * 1000
    // ms, neither product id is found.
    auto& sim = Start("[Mouse]\nBootloaderDelayMs=-1\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    ASSERT_EQ(SendBlRequest(*link), kDone);
    clock.Advance(3600 * 1000);
    EXPECT_TRUE(sim.Absent());
    EXPECT_EQ(link->FindHidDevice(kBootloaderProductId), 0);
    EXPECT_EQ(link->FindHidDevice(kNormalProductId), 0);
}

TEST_F(SimulatedMouseTest, WrongGuardIsRefusedAndTheMouseStays) {
    auto& sim = Start();
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    auto request = NewRequest(kNormalReportId, kEnterBootloaderCommand.code, kShortReportLength);
    // Byte 4 is part of what the mouse checks before it switches. The refusal comes as a status in
    // an answer, so the exchange itself works.
    request[4] = 0x01;
    EXPECT_EQ(RawResult(request, kEnterBootloaderCommand, kNormalReportId, kShortReportLength), Status(kSimStatusRejected));
    // With the default delay EnterBootloader finds the bootloader within ten tries, that is by 9
    // s, so after 10 s a switch would have shown.
    clock.Advance(10000);
    EXPECT_FALSE(sim.InBootloader());
    EXPECT_FALSE(sim.Absent());
}

TEST_F(SimulatedMouseTest, AbsentMouseIsNeverFound) {
    Start("[Mouse]\nPresent=0\n");
    EXPECT_EQ(link->FindHidDevice(kNormalProductId), 0);
    EXPECT_EQ(link->FindHidDevice(kBootloaderProductId), 0);
}

TEST_F(SimulatedMouseTest, StartsInBootloaderWhenAsked) {
    Start("[Mouse]\nMode=bootloader\n");
    EXPECT_EQ(link->FindHidDevice(kNormalProductId), 0);
    ASSERT_EQ(link->FindHidDevice(kBootloaderProductId), 1);
    ModelCodeBytes code{};
    // This query takes no report id pair, unlike the other bootloader commands used in these
    // tests.
    EXPECT_EQ(QueryBldrModelCode(*link, code), kDone);
    EXPECT_EQ(std::string(code.begin(), code.end()), "R500");
}

// The bootloader talks on the pair its model code selects; the model-code
// query stays on 0x50 for every model.
struct PairCase {
    const char* modelCode;
    ReportIdPair used;
    ReportIdPair refused;
};

// GoogleTest finds this overload through the argument's namespace. Without it a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.modelCode; }

class BootloaderPairTest : public SimulatedMouseTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(BootloaderPairTest, RefusesTheOtherPair) {
    const auto& c = GetParam();
    Start(std::string("[Mouse]\nMode=bootloader\nModelCode=") + c.modelCode + "\n");
    ASSERT_EQ(link->FindHidDevice(kBootloaderProductId), 1);
    BldrInfoRecord info{};
    EXPECT_EQ(GetBldrInfo(*link, info, c.used), kDone);
    // The other pair is turned down at the send, not with a status in an answer. The model-code
    // query that follows shows that the mouse still responds.
    EXPECT_EQ(GetBldrInfo(*link, info, c.refused), kSendFailed);
    ModelCodeBytes code{};
    EXPECT_EQ(QueryBldrModelCode(*link, code), kDone);
    EXPECT_EQ(std::string(code.begin(), code.end()).c_str(), std::string(c.modelCode));
}

// The lower-case r500 gets the pair of X700, not that of R500, so upper and lower case count when
// the pair is selected.
INSTANTIATE_TEST_SUITE_P(Models, BootloaderPairTest,
                         ::testing::Values(PairCase{"R500", kFifties, kEighties},
                                           PairCase{"X700", kEighties, kFifties},
                                           PairCase{"r500", kEighties, kFifties}),
                         [](const auto& info) { return TestNameOf(info.param.modelCode); });

TEST_F(SimulatedMouseTest, BusyAnswersComeBeforeEveryAnswer) {
    Start("[Faults]\nBusyReads=3\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    // Drops the waits recorded so far, so that the list compared below holds those of this query
    // alone.
    clock.ClearWaits();
    ModelCodeBytes code{};
    EXPECT_EQ(QueryModelCode(*link, code), kDone);
    // The first read comes after 100 ms and is answered busy. The busy schedule then reads at
    // once, after a pause of 0 and after 100 ms: the first two of these meet the other busy
    // answers, and the last one gets the model code.
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{100, 0, 100}));
}

TEST_F(SimulatedMouseTest, CompleteBusyAnswersDelayTheCompleteAlone) {
    Start("[Faults]\nCompleteBusyReads=3\n");
    EnterBootloader();
    const auto waited = [this] {
        uint32_t total = 0;
        for (uint32_t wait : clock.Waits()) total += wait;
        return total;
    };
    clock.ClearWaits();
    // An image of no blocks with checksum 0 is whole from the start, so the complete command is
    // accepted without a block write.
    ASSERT_EQ(SendBldrStart(*link, 0, 0, kFifties), kDone);
    const uint32_t start = waited();
    clock.ClearWaits();
    ASSERT_EQ(SendBldrComplete(*link, kFifties), kDone);
    // Start and complete are the same shape of command; only the complete
    // is answered busy first: the first busy answer leads into the busy
    // schedule, whose further reads pause 0 and 100 ms after the other two.
    EXPECT_EQ(waited(), start + 0 + 100);
}

TEST_F(SimulatedMouseTest, LongBusySpellOutlastsTheSchedule) {
    Start("[Faults]\nBusyReads=20\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    ModelCodeBytes code{};
    // Status 3 is the busy answer. Twenty of them outlast the reads of the schedule, and the busy
    // status itself becomes the result.
    EXPECT_EQ(QueryModelCode(*link, code), Status(3));
}

TEST_F(SimulatedMouseTest, InjectedSendAndReadErrors) {
    // Error 23 on the send is retried: two failures cost one pause of 50 ms, and the third send
    // goes through. The 100 ms are the wait before the read, where error 5 ends the command
    // without a retry.
    Start("[Faults]\nSendError=23\nSendErrorCount=2\nReadError=5\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    clock.ClearWaits();
    ModelCodeBytes code{};
    EXPECT_EQ(QueryModelCode(*link, code), kReadFailed) << "the read fails with access denied, once";
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{50, 100}));
    EXPECT_EQ(QueryModelCode(*link, code), kDone);
}

TEST_F(SimulatedMouseTest, StatusFaultsOfTheIdentityQueries) {
    Start("[Mouse]\nVersionAfterUpdate=400\n[Faults]\nModelCodeStatus=5\nVersionStatus=9\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    ModelCodeBytes code{};
    EXPECT_EQ(QueryModelCode(*link, code), Status(5));
    // The bytes of the answer are handed over even with a status other than done, so a filled code
    // does not mean that the query succeeded.
    EXPECT_EQ(std::string(code.begin(), code.end()), "R500");
    VersionRecord version{};
    EXPECT_EQ(QueryFirmwareVersion(*link, version), Status(9));
}

TEST_F(SimulatedMouseTest, EchoCorruptionIsNoticed) {
    Start("[Faults]\nEchoCorrupt=1\n");
    EnterBootloader();
    const auto image = TestImage(1);
    // The exchange itself works, but the bytes that come back differ from those sent, which the
    // command reports as kCheckFailed.
    EXPECT_EQ(SendBldrEcho(*link, image.data(), kFifties), kCheckFailed);
}

TEST_F(SimulatedMouseTest, InfoReportsTheProfilesIds) {
    Start("[Faults]\nInfoPid=0x1316\n");
    EnterBootloader();
    BldrInfoRecord info{};
    ASSERT_EQ(GetBldrInfo(*link, info, kFifties), kDone);
    // InfoPid changes the record alone, since EnterBootloader has found the mouse under
    // kBootloaderProductId. The bytes 0x16 and 0x13 make 0x1316.
    EXPECT_EQ(info[2] | (info[3] << 8), 0x1316);
}

TEST_F(SimulatedMouseTest, BlockWithWrongSumIsRefused) {
    auto& sim = Start();
    EnterBootloader();
    const auto image = TestImage(1);
    ASSERT_EQ(SendBldrStart(*link, 1, ImageChecksum(image), kFifties), kDone);
    // Built by hand to carry a wrong sum: the request goes out on the long report 0x51 and is
    // answered on the short report 0x50. Byte 2 is the block number, bytes 3 and 4 are the block
    // sum, low byte first.
    auto request = NewRequest(0x51, kWriteBlockCommand.code, kLongReportLength);
    request[2] = kFirstBlockNumber;
    std::copy(image.begin(), image.end(), request.begin() + kPayloadOffset);
    // One more than the true low byte. Were that byte 0xFF, the cast would wrap it to 0, which
    // does not match the sum either.
    request[3] = static_cast<uint8_t>(BlockSum(image.data()) + 1);
    request[4] = static_cast<uint8_t>(BlockSum(image.data()) >> 8);
    EXPECT_EQ(RawResult(request, kWriteBlockCommand, 0x50, kShortReportLength), Status(kSimStatusBadBlockSum));
    EXPECT_EQ(sim.AcceptedBlockWrites(), 0);
}

TEST_F(SimulatedMouseTest, ReadBackCarriesSumAndData) {
    Start();
    EnterBootloader();
    const auto image = TestImage(1);
    ASSERT_EQ(SendBldrStart(*link, 1, ImageChecksum(image), kFifties), kDone);
    ASSERT_EQ(WriteBlock(*link, image.data(), kFirstBlockNumber, kFifties), kDone);
    std::vector<uint8_t> readBack(kLongReportLength, 0);
    ASSERT_EQ(ReadBlock(*link, kFirstBlockNumber, readBack.data(), kFifties), kDone);
    // A read-back has the block sum in bytes 6 and 7, not in 3 and 4 as the write request does.
    // The data starts at kPayloadOffset in both.
    EXPECT_EQ(readBack[6] | (readBack[7] << 8), BlockSum(image.data()));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), readBack.begin() + kPayloadOffset));
}

struct MismatchCase {
    const char* name;
    // Lines for the [Faults] section, each with its own line break, because the test appends the
    // text as it stands.
    const char* faults;
    CommandResult expected;
};

void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class ReadbackMismatchTest : public SimulatedMouseTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(ReadbackMismatchTest, ConfirmationRewritesTheBlock) {
    const auto& c = GetParam();
    Start(std::string("[Faults]\n") + c.faults);
    EnterBootloader();
    const auto image = TestImage(2);
    ASSERT_EQ(SendBldrStart(*link, 2, ImageChecksum(image), kFifties), kDone);
    const uint8_t* second = image.data() + kBlockSize;
    // Block 21 is written without block 20 before it; the mouse does not insist on the order.
    ASSERT_EQ(WriteBlock(*link, second, kFirstBlockNumber + 1, kFifties), kDone);
    EXPECT_EQ(MakeSureBlock(*link, second, kFirstBlockNumber + 1, kFifties), c.expected);
    EXPECT_EQ(MakeSureBlock(*link, second, kFirstBlockNumber + 1, kFifties), kDone) << "only the first read-back is wrong";
}

// The first two cases both strike block 21, as 0x15 is 21. An accepted rewrite repairs the block,
// while status 6 refuses the rewrite and the check fails. The last case names block 20, so block
// 21 reads back right and no rewrite is needed.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReadbackMismatchTest,
    ::testing::Values(MismatchCase{"RewriteAccepted", "ReadbackMismatch=21\n", kDone},
                      MismatchCase{"RewritesRefused", "ReadbackMismatch=0x15, 40\nRewriteStatus=6\n", kCheckFailed},
                      MismatchCase{"OtherBlockListed", "ReadbackMismatch=20\nRewriteStatus=6\n", kDone}),
    [](const auto& info) { return std::string(info.param.name); });

struct CompleteCase {
    const char* name;
    int blocksWritten;
    // Added to the true checksum in the start command; 0 announces the right one.
    uint32_t checksumOffset;
};

void PrintTo(const CompleteCase& c, std::ostream* os) { *os << c.name; }

class CompleteCheckTest : public SimulatedMouseTest, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(CompleteCheckTest, RefusesAnIncompleteOrWrongImage) {
    const auto& c = GetParam();
    // Without a reboot delay, a mouse that accepted the image would leave the bootloader at once,
    // and the checks at the end would notice.
    auto& sim = Start("[Mouse]\nRebootDelayMs=0\n");
    EnterBootloader();
    const auto image = TestImage(3);
    ASSERT_EQ(SendBldrStart(*link, 3, ImageChecksum(image) + c.checksumOffset, kFifties), kDone);
    for (int i = 0; i < c.blocksWritten; ++i)
        ASSERT_EQ(
            WriteBlock(*link, image.data() + i * kBlockSize, static_cast<uint8_t>(kFirstBlockNumber + i), kFifties),
            kDone);
    // The start command and the block writes are accepted in all three cases. A block not sent or
    // a sum that is 1 too high comes to light here.
    EXPECT_EQ(SendBldrComplete(*link, kFifties), Status(kSimStatusBadImage));
    EXPECT_TRUE(sim.InBootloader());
    EXPECT_EQ(sim.CompletedUpdates(), 0);
}

INSTANTIATE_TEST_SUITE_P(Images, CompleteCheckTest,
                         ::testing::Values(CompleteCase{"BlockMissing", 2, 0}, CompleteCase{"WrongChecksum", 3, 1},
                                           CompleteCase{"NothingWritten", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedMouseTest, RebootAnswersWithTheStatusAfterUpdate) {
    auto& sim = Start("[Mouse]\nVersionAfterUpdate=310\nRebootDelayMs=500\n[Faults]\nVersionStatusAfterUpdate=5\n");
    EnterBootloader();
    ASSERT_EQ(SendBldrStart(*link, 0, 0, kFifties), kDone);
    ASSERT_EQ(SendBldrComplete(*link, kFifties), kDone);
    // The mouse is away as soon as the complete command is answered, and 500 ms later it is back
    // with the new version.
    EXPECT_TRUE(sim.Absent());
    clock.Advance(500);
    EXPECT_EQ(sim.CurrentVersion(), 310);
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    VersionRecord version{};
    EXPECT_EQ(QueryFirmwareVersion(*link, version), Status(5));
}

// The faults of the bus, as the kernel's hidraw hands them to the seam.

TEST_F(SimulatedMouseTest, ShortRepliesAreFailedReadsThatAreReadAgain) {
    // Two bytes hold the report id and a done status. The status alone would look like success, so
    // the length has to decide that the read failed.
    Start("[Faults]\nShortReplyLength=2\nShortReplyCount=2\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    clock.ClearWaits();
    ModelCodeBytes code{};
    EXPECT_EQ(QueryModelCode(*link, code), kDone);
    EXPECT_EQ(std::string(code.begin(), code.end()), "R500");
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{100, 50})) << "two short replies, then the whole one";
}

// zeltar-uhid-mouse hands these to the kernel as they are.
TEST_F(SimulatedMouseTest, OnTheBusTheFaultsAreTheMousesOwn) {
    auto& sim = Start("[Faults]\nUnansweredReads=1\nShortReplyLength=2\n");
    const auto request = NewRequest(kNormalReportId, kModelCodeCommand.code, kShortReportLength);
    // These calls reach the mouse without a link or an open handle, so nothing retries and each
    // outcome shows by itself. The faults are used up in turn: first silence, then the short
    // reply, then a whole one.
    ASSERT_EQ(sim.SetReportOnBus(request.data(), request.size()).outcome, SimBusOutcome::kAnswered);
    EXPECT_EQ(sim.GetReportOnBus(kNormalReportId).outcome, SimBusOutcome::kSilent);
    const SimBusReply reply = sim.GetReportOnBus(kNormalReportId);
    ASSERT_EQ(reply.outcome, SimBusOutcome::kAnswered);
    EXPECT_EQ(reply.report, (std::vector<uint8_t>{kNormalReportId, kStatusDone}));
    EXPECT_EQ(sim.GetReportOnBus(kNormalReportId).report.size(), kShortReportLength) << "the next one is whole";
    EXPECT_EQ(sim.GetReportOnBus(0x61).outcome, SimBusOutcome::kFailed) << "a report id the mouse does not have";
}

TEST_F(SimulatedMouseTest, UnansweredReadFailsWhenTheKernelGivesUp) {
    Start("[Faults]\nUnansweredReads=1\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    clock.ClearWaits();
    ModelCodeBytes code{};
    EXPECT_EQ(QueryModelCode(*link, code), kDone) << "only the first read went unanswered";
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{100, kUnansweredRequestTimeoutMs}))
        << "the read waits for the kernel to give up, the retry follows at once";
}

TEST_F(SimulatedMouseTest, FaultsWaitForTheirBlockWrite) {
    // The faults start at the second block write, so the reads of the bootloader request, the
    // start and the first block are spared. Ten read errors are enough for the second write to
    // fail in spite of retries.
    auto& sim = Start("[Faults]\nFaultsFromBlockWrite=2\nReadError=31\nReadErrorCount=10\n");
    EnterBootloader();
    const auto image = TestImage(2);
    ASSERT_EQ(SendBldrStart(*link, 2, ImageChecksum(image), kFifties), kDone);
    EXPECT_EQ(WriteBlock(*link, image.data(), kFirstBlockNumber, kFifties), kDone);
    EXPECT_EQ(WriteBlock(*link, image.data() + kBlockSize, kFirstBlockNumber + 1, kFifties), kReadFailed);
    EXPECT_EQ(sim.AcceptedBlockWrites(), 2) << "the block was taken; its answer was lost";
}

TEST_F(SimulatedMouseTest, UnpluggedAtABlockWriteAndBackInTheBootloader) {
    auto& sim = Start("[Mouse]\nReplugDelayMs=1000\n[Faults]\nUnplugAtBlockWrite=2\n");
    EnterBootloader();
    const auto image = TestImage(2);
    ASSERT_EQ(SendBldrStart(*link, 2, ImageChecksum(image), kFifties), kDone);
    EXPECT_EQ(WriteBlock(*link, image.data(), kFirstBlockNumber, kFifties), kDone);
    // Here the block write itself meets the unplugged mouse, so the send fails, whereas a lost
    // answer would show as a failed read.
    EXPECT_EQ(WriteBlock(*link, image.data() + kBlockSize, kFirstBlockNumber + 1, kFifties), kSendFailed);
    EXPECT_TRUE(sim.Absent());
    link->CloseHidDevice();
    EXPECT_FALSE(link->FindHidDevice(kBootloaderProductId));
    clock.Advance(1000);
    EXPECT_TRUE(sim.InBootloader());
    EXPECT_EQ(link->FindHidDevice(kBootloaderProductId), 1);
}

// On the bus: exchanges count sends and reads alike, from 1.
TEST_F(SimulatedMouseTest, ExchangeFaultsStrikeTheirExchange) {
    const uint8_t versionQuery[] = {kNormalReportId, kFirmwareVersionCommand.code};
    std::vector<uint8_t> request(kShortReportLength, 0);
    std::copy(std::begin(versionQuery), std::end(versionQuery), request.begin());
    struct Row {
        const char* faults;
        SimBusOutcome fourth;  // how the fourth exchange, a read, ends
        uint8_t fourthStatus;  // its status when answered
    };
    // Exchanges 1 and 2 are the first send and read and 3 is the second send, so 4 is the second
    // read. The last column counts for the kAnswered rows and is a filler in the others.
    const Row rows[] = {
        {"FaultsFromExchange=4\nReadError=31\n", SimBusOutcome::kFailed, 0},
        {"FaultsFromExchange=4\nUnansweredReads=1\n", SimBusOutcome::kSilent, 0},
        {"FaultsFromExchange=4\nWrongStatus=5\n", SimBusOutcome::kAnswered, 5},
        {"BusyFromExchange=4\n", SimBusOutcome::kAnswered, 3},
        {"UnplugAtExchange=4\n", SimBusOutcome::kUnplugged, 0},
        {"PowerLossAtExchange=4\n", SimBusOutcome::kUnplugged, 0},
    };
    for (const Row& row : rows) {
        // Start replaces the mouse before the link, so the link built on the old mouse has to go
        // first.
        link.reset();
        auto& sim = Start(std::string("[Faults]\n") + row.faults);
        ASSERT_EQ(sim.SetReportOnBus(request.data(), request.size()).outcome, SimBusOutcome::kAnswered) << row.faults;
        ASSERT_EQ(sim.GetReportOnBus(kNormalReportId).report[kStatusOffset], kStatusDone) << row.faults;
        ASSERT_EQ(sim.SetReportOnBus(request.data(), request.size()).outcome, SimBusOutcome::kAnswered) << row.faults;
        const SimBusReply fourth = sim.GetReportOnBus(kNormalReportId);
        EXPECT_EQ(fourth.outcome, row.fourth) << row.faults;
        if (row.fourth == SimBusOutcome::kAnswered) {
            EXPECT_EQ(fourth.report[kStatusOffset], row.fourthStatus) << row.faults;
        }
    }
}

TEST_F(SimulatedMouseTest, UnansweredSendFailsWhenTheKernelGivesUp) {
    // The model-code query takes exchanges 1 and 2, so the unanswered send is that of the version
    // query.
    Start("[Faults]\nFaultsFromExchange=3\nUnansweredSends=1\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    ModelCodeBytes code{};
    ASSERT_EQ(QueryModelCode(*link, code), kDone);
    clock.ClearWaits();
    VersionRecord version{};
    EXPECT_EQ(QueryFirmwareVersion(*link, version), kDone) << "the send is tried again";
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{kUnansweredRequestTimeoutMs, 50}));
}

// A mouse plugged in while the updater looks for it: absent until its
// delay has passed, then there in its mode, and left behind in that mode.
TEST_F(SimulatedMouseTest, PluggedInLaterTurnsUpInItsMode) {
    struct Case {
        const char* mode;
        uint16_t productId;
    };
    for (const Case& c : {Case{"normal", kNormalProductId}, Case{"bootloader", kBootloaderProductId}}) {
        SCOPED_TRACE(c.mode);
        link.reset();
        auto& sim = Start(std::string("[Mouse]\nPlugInDelayMs=5000\nMode=") + c.mode + "\n");
        EXPECT_TRUE(sim.Absent());
        EXPECT_EQ(sim.LeftBehind().startInBootloader, c.productId == kBootloaderProductId);
        // Five tries look at 0, 1, 2, 3 and 4 s, and the wait after the last one brings the clock
        // to 5 s for the next search.
        EXPECT_FALSE(FindWithin(c.productId, 5)) << "not before 5 s";
        EXPECT_TRUE(FindWithin(c.productId, 1)) << "there at 5 s";
        EXPECT_EQ(sim.InBootloader(), c.productId == kBootloaderProductId);
    }
}

TEST_F(SimulatedMouseTest, UnpluggedInItsFirmwareIsLeftInItsFirmware) {
    // The search does not count as an exchange, so the mouse is found and then goes at the first
    // send of the query.
    auto& sim = Start("[Mouse]\nReplugDelayMs=-1\n[Faults]\nUnplugAtExchange=1\n");
    ASSERT_EQ(link->FindHidDevice(kNormalProductId), 1);
    ModelCodeBytes code{};
    EXPECT_NE(QueryModelCode(*link, code), kDone);
    clock.Advance(60000);
    EXPECT_TRUE(sim.Absent()) << "not back in this run";
    const SimProfile left = sim.LeftBehind();
    // LeftBehind describes the mouse for a later run, where it is plugged in again, although it
    // stays absent in this one.
    EXPECT_TRUE(left.present);
    EXPECT_FALSE(left.startInBootloader);
    EXPECT_EQ(left.version, profile.version);
}

// Power lost in the bootloader: it restarts there, holding what it had been
// given, unless it had accepted the complete command.
TEST_F(SimulatedMouseTest, PowerLossRestartsWhereTheWriteStood) {
    for (const bool lostOnComplete : {false, true}) {
        // Exchanges: the enter-bootloader request 1 and 2, start 3 and 4,
        // the block's write 5 and 6, complete 7 and 8.
        link.reset();
        // Exchange 6 reads the answer to the block write, 8 the answer to the complete command. In
        // both cases the request has already arrived, so the mouse has acted on it while the
        // caller sees a failure.
        auto& sim = Start(std::string("[Mouse]\nVersionAfterUpdate=308\nReplugDelayMs=1000\n[Faults]\nPowerLossAtExchange=") +
                          (lostOnComplete ? "8" : "6") + "\n");
        EnterBootloader();
        const auto image = TestImage(1);
        ASSERT_EQ(SendBldrStart(*link, 1, ImageChecksum(image), kFifties), kDone);
        const CommandResult written = WriteBlock(*link, image.data(), kFirstBlockNumber, kFifties);
        if (lostOnComplete) {
            ASSERT_EQ(written, kDone);
            EXPECT_NE(SendBldrComplete(*link, kFifties), kDone) << "its answer was lost";
        } else {
            EXPECT_NE(written, kDone);
        }
        EXPECT_TRUE(sim.Absent());
        clock.Advance(1000);
        // Having accepted the complete command, the mouse restarts in its new firmware, 308. After
        // a loss at the block write it is back in the bootloader and keeps 304, the default
        // version.
        EXPECT_EQ(sim.InBootloader(), !lostOnComplete);
        EXPECT_EQ(sim.CurrentVersion(), lostOnComplete ? 308 : 304);
        EXPECT_EQ(sim.HeldBlock(kFirstBlockNumber).size(), kBlockSize) << "what it had written stays";
        EXPECT_EQ(sim.LeftBehind().startInBootloader, !lostOnComplete);
    }
}

TEST_F(SimulatedMouseTest, StateFileHoldsTheMouseAsItWasLeft) {
    const ScratchFolder folder;
    const std::string path = folder.Join("left.ini");
    {
        Start("[Mouse]\nModelCode=R300\nVersion=307\nVersionAfterUpdate=308\nStateFile=\"" + path +
              "\"\n[Faults]\nBusyReads=2\n");
        EnterBootloader();
        // The link goes before the mouse it was built on. With the mouse gone too, the file read
        // below is its final state.
        link.reset();
        mouse.reset();
    }
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    SimProfile left;
    std::string error;
    ASSERT_TRUE(ParseSimProfile(text, left, error)) << error << "\n" << text;
    EXPECT_TRUE(left.startInBootloader);
    EXPECT_EQ(left.modelCode, "R300");
    // No update was completed, so both the current version and the one to follow are kept.
    EXPECT_EQ(left.version, 307);
    EXPECT_EQ(left.versionAfterUpdate, 308);
    EXPECT_EQ(left.busyReads, 0) << "the faults stay behind";
    EXPECT_EQ(left.stateFile, path) << "a run from there leaves its mouse in the same file";
}

}  // namespace
}  // namespace zeltar::test
