// The device search and the transport's retry and busy schedules.
#include <gtest/gtest.h>

#include "device/device_link.h"
#include "support/fake_hid_platform.h"

namespace zeltar::test {
namespace {

// Fills in the four values the search filters on and leaves the last two members at their
// defaults, with which the interface opens and its attributes can be read. Cases that need a
// failure there spell out all the values themselves.
FakeInterface CommandChannel(uint16_t productId) {
    return {kVendorId, productId, kCommandUsagePage, kCommandUsage};
}

class DeviceLinkTest : public ::testing::Test {
protected:
    // ASSERT_EQ returns from the function it stands in, so this helper has to be void, and a
    // failure here leaves the helper but not the calling test.
    void OpenCommandChannel() {
        fake.interfaces = {CommandChannel(kNormalProductId)};
        ASSERT_EQ(link.FindHidDevice(kNormalProductId), 1);
    }

    FakeHidPlatform fake;
    VirtualClock clock;
    // Declared after fake and clock so that it is destroyed before them: its destructor may still
    // close a handle through fake.
    DeviceLink link{fake, clock};
};

// ---- FindHidDevice ----

TEST_F(DeviceLinkTest, NoInterfaceFindsNothing) {
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 0);
    EXPECT_TRUE(fake.openHandles.empty());
}

struct FindCase {
    const char* name;
    std::vector<FakeInterface> interfaces;
    uint16_t productId;
    int expected;
    // The fake names an interface by its index in the list, so "fake/1" is the second entry. Rows
    // that expect no find leave this empty, and it is not compared.
    std::string expectedPath;  // the interface held after a find
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindHidDeviceTest : public DeviceLinkTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindHidDeviceTest, KeepsOnlyTheAcceptedHandle) {
    const auto& c = GetParam();
    fake.interfaces = c.interfaces;
    EXPECT_EQ(link.FindHidDevice(c.productId), c.expected);
    EXPECT_EQ(fake.openHandles.size(), c.expected == 1 ? 1u : 0u);
    if (c.expected == 1) {
        // Ends the test before back() if no handle is open. The path compared is the last one
        // opened, so a search that ran on past its match in FirstOfTwoMatches would show "fake/2"
        // instead of "fake/1".
        ASSERT_EQ(fake.openHandles.size(), 1u);
        EXPECT_EQ(fake.opened.back(), c.expectedPath) << "the search stops at the first accepted interface";
    } else {
        EXPECT_TRUE(fake.openHandles.empty()) << "every rejected handle is closed";
    }
}

// The first four rows each spoil one of the values that must match, so each rejection has a single
// cause. A fifth value of false makes the interface fail to open, a sixth makes its attributes
// unreadable; both count as a mismatch and let the search go on to the next entry.
INSTANTIATE_TEST_SUITE_P(
    Rules, FindHidDeviceTest,
    ::testing::Values(
        FindCase{"WrongUsagePage",
                 {{kVendorId, kNormalProductId, 0x0001, kCommandUsage}},
                 kNormalProductId, 0, ""},
        FindCase{"WrongUsage", {{kVendorId, kNormalProductId, kCommandUsagePage, 0x0001}}, kNormalProductId, 0, ""},
        FindCase{"OtherProductId", {CommandChannel(kNormalProductId)}, kBootloaderProductId, 0, ""},
        FindCase{"OtherVendor", {{0x1234, kNormalProductId, kCommandUsagePage, kCommandUsage}}, kNormalProductId, 0, ""},
        FindCase{"AttributesUnreadable",
                 {{kVendorId, kNormalProductId, kCommandUsagePage, kCommandUsage, true, false}},
                 kNormalProductId, 0, ""},
        FindCase{"FirstOfTwoMatches",
                 {{kVendorId, kNormalProductId, 0x0001, 0x0002},
                  CommandChannel(kNormalProductId),
                  CommandChannel(kNormalProductId)},
                 kNormalProductId, 1, "fake/1"},
        FindCase{"UnopenableSkipped",
                 {{kVendorId, kNormalProductId, kCommandUsagePage, kCommandUsage, false},
                  CommandChannel(kNormalProductId)},
                 kNormalProductId, 1, "fake/1"},
        FindCase{"BootloaderAmongOthers",
                 {CommandChannel(kNormalProductId), CommandChannel(kBootloaderProductId)},
                 kBootloaderProductId, 1, "fake/1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A new search gives up the old handle whatever its own outcome: the second find leaves one handle
// open, not two, and the failed bootloader search leaves none.
TEST_F(DeviceLinkTest, SearchingAgainReleasesTheHeldHandle) {
    OpenCommandChannel();
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 1);
    EXPECT_EQ(fake.openHandles.size(), 1u);
    EXPECT_EQ(link.FindHidDevice(kBootloaderProductId), 0);
    EXPECT_TRUE(fake.openHandles.empty());
}

TEST_F(DeviceLinkTest, CloseReleasesTheHandleOnce) {
    OpenCommandChannel();
    link.CloseHidDevice();
    // The second call finds nothing to close, so the count of closes stays at 1.
    link.CloseHidDevice();
    EXPECT_TRUE(fake.openHandles.empty());
    EXPECT_EQ(fake.closes, 1);
}

TEST_F(DeviceLinkTest, HandleClosesWhenTheLinkGoes) {
    {
        // Lives in an inner block so that its destructor has run before the checks below.
        DeviceLink shortLived(fake, clock);
        fake.interfaces = {CommandChannel(kNormalProductId)};
        ASSERT_EQ(shortLived.FindHidDevice(kNormalProductId), 1);
        EXPECT_EQ(fake.openHandles.size(), 1u);
    }
    EXPECT_TRUE(fake.openHandles.empty());
    EXPECT_EQ(fake.closes, 1);
}

TEST_F(DeviceLinkTest, MovedHandleClosesOnceWhereItEndsUp) {
    fake.interfaces = {CommandChannel(kNormalProductId)};
    // Opened on the fake directly, without a search, so that the handle's owner is tested apart
    // from the link.
    ScopedHidHandle first(fake, fake.Open("fake/0"));
    ScopedHidHandle second(std::move(first));
    // A move must leave its source empty, or both objects would close the same handle and the
    // count below would pass 1.
    EXPECT_FALSE(first.IsOpen());
    ScopedHidHandle third;
    third = std::move(second);
    EXPECT_EQ(fake.closes, 0);
    // Assigning an empty handle makes third close what it holds, which is the one close expected.
    third = ScopedHidHandle();
    EXPECT_FALSE(third.IsOpen());
    EXPECT_TRUE(fake.openHandles.empty());
    EXPECT_EQ(fake.closes, 1);
}

TEST_F(DeviceLinkTest, FindObserverHearsEverySearch) {
    std::vector<std::pair<uint16_t, bool>> heard;
    // The observer is told of failed searches too, in call order. It holds a reference to heard,
    // so no search may run on this link once heard is gone.
    link.SetFindObserver([&](uint16_t productId, bool found) { heard.emplace_back(productId, found); });
    fake.interfaces = {CommandChannel(kNormalProductId)};
    link.FindHidDevice(kBootloaderProductId);
    link.FindHidDevice(kNormalProductId);
    EXPECT_EQ(heard, (std::vector<std::pair<uint16_t, bool>>{{kBootloaderProductId, false}, {kNormalProductId, true}}));
}

// ---- Transport without a device ----

TEST_F(DeviceLinkTest, TransportWithoutHandleTouchesNothing) {
    std::vector<uint8_t> report(64, 0);
    report[0] = 0x60;
    // Without a handle both calls return 0 before they reach the platform, and no retry or busy
    // wait is spent on them.
    EXPECT_EQ(link.SetFeatureReport(report.data(), 64), 0);
    EXPECT_EQ(link.GetFeatureReport(report.data(), 64), 0);
    EXPECT_TRUE(fake.sent.empty());
    EXPECT_TRUE(fake.readAsked.empty());
    EXPECT_TRUE(clock.Waits().empty());
}

// ---- SetFeatureReport retries ----

struct SendCase {
    const char* name;
    std::deque<FakeOutcome> outcomes;
    int result;
    // Counts the first try as well as the retries, so three retries make 4.
    size_t attempts;
    std::vector<uint32_t> waits;
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class SendRetryTest : public DeviceLinkTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendRetryTest, RetriesRetryableErrorsThreeTimes) {
    const auto& c = GetParam();
    OpenCommandChannel();
    fake.sendOutcomes = c.outcomes;
    std::vector<uint8_t> report(64, 0);
    report[0] = 0x60;
    report[1] = 0x1A;
    // A non-zero byte far behind the header makes the comparisons below notice a retry that sends
    // only part of the report.
    report[40] = 0x77;
    const auto original = report;
    EXPECT_EQ(link.SetFeatureReport(report.data(), 64), c.result);
    EXPECT_EQ(fake.sent.size(), c.attempts);
    EXPECT_EQ(clock.Waits(), c.waits);
    // Every retry has to send the same bytes as the first try, and the caller's buffer must come
    // back unchanged.
    for (const auto& attempt : fake.sent) EXPECT_EQ(attempt, original);
    EXPECT_EQ(report, original);
}

// Four outcomes cover the first try and its three retries.
const auto kFailsAlways = [](uint32_t code) { return std::deque<FakeOutcome>(4, Fails(code)); };

// The first error alone decides whether there are retries; later errors are not looked at, so an
// access denial on the first retry is still followed by another. The wait of 50 comes after a
// failed retry, not after the first failure: Crc then Ok waits for nothing, while four failures
// wait three times, the last time with no retry to follow.
INSTANTIATE_TEST_SUITE_P(
    Schedule, SendRetryTest,
    ::testing::Values(SendCase{"FirstTry", {Ok(1)}, 1, 1, {}},
                      SendCase{"AccessDeniedOnce", {Fails(kErrorAccessDenied)}, 0, 1, {}},
                      SendCase{"DeviceGoneOnce", {Fails(kErrorDeviceNotConnected)}, 0, 1, {}},
                      SendCase{"CrcEveryTime", kFailsAlways(kErrorCrc), 0, 4, {50, 50, 50}},
                      SendCase{"NotReadyEveryTime", kFailsAlways(kErrorNotReady), 0, 4, {50, 50, 50}},
                      SendCase{"WriteFaultEveryTime", kFailsAlways(kErrorWriteFault), 0, 4, {50, 50, 50}},
                      SendCase{"InvalidParameterEveryTime", kFailsAlways(kErrorInvalidParameter), 0, 4, {50, 50, 50}},
                      SendCase{"FunctionFailedEveryTime", kFailsAlways(kErrorFunctionFailed), 0, 4, {50, 50, 50}},
                      SendCase{"FirstRetryWithoutWait", {Fails(kErrorCrc), Ok(1)}, 1, 2, {}},
                      SendCase{"LaterRetryErrorNotExamined",
                               {Fails(kErrorCrc), Fails(kErrorAccessDenied), Ok(1)}, 1, 3, {50}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- GetFeatureReport retries and busy schedule ----

struct ReadCase {
    const char* name;
    std::deque<FakeOutcome> outcomes;
    int result;
    size_t reads;
    std::vector<uint32_t> waits;
    // Compared with byte 1 of the answer. Rows with result 0 put 0 here, which is not looked at.
    uint8_t finalStatus;  // checked when the result is 1
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadScheduleTest : public DeviceLinkTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadScheduleTest, FollowsTheSchedule) {
    const auto& c = GetParam();
    OpenCommandChannel();
    fake.readOutcomes = c.outcomes;
    std::vector<uint8_t> report(64, 0);
    report[0] = 0x60;
    const auto original = report;
    EXPECT_EQ(link.GetFeatureReport(report.data(), 64), c.result);
    EXPECT_EQ(fake.readAsked.size(), c.reads);
    EXPECT_EQ(clock.Waits(), c.waits);
    // An answer overwrites the buffer, so the request has to be restored before the next read.
    for (const auto& asked : fake.readAsked) EXPECT_EQ(asked, original) << "each read starts from the clean request";
    // A result of 1 means that an answer arrived, even one whose status is still busy. After a
    // failure the caller gets its request back untouched.
    if (c.result == 1)
        EXPECT_EQ(report[1], c.finalStatus);
    else
        EXPECT_EQ(report, original);
}

std::deque<FakeOutcome> Repeat(FakeOutcome outcome, size_t times) { return std::deque<FakeOutcome>(times, outcome); }

// Takes its first list by value, so it can append to that copy and return it.
std::deque<FakeOutcome> Join(std::deque<FakeOutcome> a, const std::deque<FakeOutcome>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Re-read number i, counted from 0, is followed by a wait of i * 100 if it is busy again. Ten busy
// re-reads after the first read give 11 reads and these ten waits.
const std::vector<uint32_t> kFullBusyWaits = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};

// Two schedules exist, and the first read picks one. A retryable error gives up to four retries,
// one more than a send has, with 50 after each failed retry; a busy answer to a retry is handed
// over as it is. Status 3 or 4 gives up to ten re-reads until status 1 comes. A failed re-read
// uses up its turn without a wait: after 3, Crc, 4, 1 the only wait is 100, that of turn 1. If the
// last turn fails, the result is 0.
INSTANTIATE_TEST_SUITE_P(
    Schedule, ReadScheduleTest,
    ::testing::Values(
        ReadCase{"Done", {Ok(1)}, 1, 1, {}, 1},
        ReadCase{"ErrorStatusIsHandedOver", {Ok(2)}, 1, 1, {}, 2},
        ReadCase{"BusyThroughout", Repeat(Ok(3), 11), 1, 11, kFullBusyWaits, 3},
        ReadCase{"Busy4Throughout", Repeat(Ok(4), 11), 1, 11, kFullBusyWaits, 4},
        ReadCase{"BusyThenDone", {Ok(3), Ok(3), Ok(3), Ok(1)}, 1, 4, {0, 100}, 1},
        ReadCase{"FailedBusyReadGoesOnAtOnce", {Ok(3), Fails(kErrorCrc), Ok(4), Ok(1)}, 1, 4, {100}, 1},
        ReadCase{"BusyThenLastReadFails", Join(Repeat(Ok(3), 10), {Fails(kErrorCrc)}), 0, 11,
                 {0, 100, 200, 300, 400, 500, 600, 700, 800}, 0},
        ReadCase{"BusyThenOtherStatusAsksAgain", {Ok(3), Ok(3), Ok(5), Ok(1)}, 1, 4, {0}, 1},
        ReadCase{"NotReadyThenBusyNoSchedule", {Fails(kErrorNotReady), Ok(4)}, 1, 2, {}, 4},
        ReadCase{"RetriedFourTimes", Repeat(Fails(kErrorNotReady), 5), 0, 5, {50, 50, 50, 50}, 0},
        ReadCase{"AccessDeniedOnce", {Fails(kErrorAccessDenied)}, 0, 1, {}, 0},
        ReadCase{"ThirdRetrySucceeds", Join(Repeat(Fails(kErrorCrc), 3), {Ok(1)}), 1, 4, {50, 50}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltar::test
