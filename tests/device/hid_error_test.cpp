// The HID layer's errors: their names, the Win32 codes' table, and the
// cause that a command carries up from the transport.
#include <gtest/gtest.h>

#include "device/command_results.h"
#include "device/commands.h"
#include "device/device_link.h"
#include "support/fake_hid_platform.h"
#include "device/hid_error.h"

namespace zeltar::test {
namespace {

TEST(HidErrorNames, EveryErrorHasItsName) {
    // DescribeHidFault begins its text with these same names, so changing one also changes the
    // texts expected further down.
    const std::pair<HidError, const char*> names[] = {
        {HidError::kNone, "none"},           {HidError::kTimeout, "time-out"},
        {HidError::kDeviceGone, "device gone"}, {HidError::kAccessDenied, "access denied"},
        {HidError::kIoError, "I/O error"},   {HidError::kShortAnswer, "short answer"},
        {HidError::kBusy, "busy"},           {HidError::kRefused, "refused"},
        {HidError::kOther, "other"},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ would compare the two pointers.
    for (const auto& [error, name] : names) EXPECT_STREQ(HidErrorName(error), name);
}

struct WindowsCase {
    uint32_t code;
    HidError error;
};

class WindowsErrorTest : public ::testing::TestWithParam<WindowsCase> {};

// The error groups many codes into a few kinds, so the original code has to survive in number,
// also where the kind is only kOther.
TEST_P(WindowsErrorTest, KeepsTheCodeAsTheNumber) {
    const HidFault fault = FaultOfWindowsError(GetParam().code);
    EXPECT_EQ(fault.error, GetParam().error) << GetParam().code;
    EXPECT_EQ(fault.numberKind, HidNumberKind::kWindowsError);
    EXPECT_EQ(fault.number, GetParam().code);
}

// 4242 shows what becomes of a code outside the table. The grouping is separate from the
// transport's retry rule: kErrorInvalidParameter is kOther here, yet a send that fails with it is
// retried.
INSTANTIATE_TEST_SUITE_P(
    Codes, WindowsErrorTest,
    ::testing::Values(WindowsCase{kErrorAccessDenied, HidError::kAccessDenied},
                      WindowsCase{kErrorNotReady, HidError::kBusy}, WindowsCase{kErrorCrc, HidError::kIoError},
                      WindowsCase{kErrorWriteFault, HidError::kIoError},
                      WindowsCase{kErrorGeneralFailure, HidError::kIoError},
                      WindowsCase{kErrorInvalidParameter, HidError::kOther},
                      WindowsCase{kErrorDeviceNotConnected, HidError::kDeviceGone},
                      WindowsCase{kErrorFunctionFailed, HidError::kIoError}, WindowsCase{121, HidError::kTimeout},
                      WindowsCase{1460, HidError::kTimeout}, WindowsCase{2, HidError::kDeviceGone},
                      WindowsCase{4242, HidError::kOther}));

// The text is the error's name, a comma, the kind of number and the number. Kind kNone drops the
// part from the comma on, and a default fault gives an empty text, not "none".
TEST(HidFaultText, NamesTheErrorAndItsNumber) {
    EXPECT_EQ(DescribeHidFault({HidError::kTimeout, HidNumberKind::kErrno, 110}), "time-out, errno 110");
    EXPECT_EQ(DescribeHidFault(FaultOfStatus(3)), "busy, status 3");
    EXPECT_EQ(DescribeHidFault(FaultOfStatus(5)), "refused, status 5");
    EXPECT_EQ(DescribeHidFault({HidError::kShortAnswer, HidNumberKind::kBytes, 12}), "short answer, bytes 12");
    EXPECT_EQ(DescribeHidFault({HidError::kDeviceGone, HidNumberKind::kNone, 0}), "device gone");
    EXPECT_EQ(DescribeHidFault({}), "");
}

// What a command's exchange carries up: the fault of the transfer that
// failed, or of the answer's status, and the tries the transport made.
struct CauseCase {
    const char* name;
    // Outcomes are used up in order, one for each transfer. An empty list leaves the fake to its
    // default, which the row "Done" shows to be success at the first try.
    std::vector<FakeOutcome> sends;
    std::vector<FakeOutcome> reads;
    CommandResult result;
    HidFault fault;
    // Tries of the transfer that settled the result, not a sum over the exchange: DoneAfterARetry
    // expects 2 for its two reads, although one send came before them.
    int tries;
};

void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }

class CommandCauseTest : public ::testing::TestWithParam<CauseCase> {};

TEST_P(CommandCauseTest, CarriesTheFaultAndTheTries) {
    const CauseCase& c = GetParam();
    FakeHidPlatform fake;
    VirtualClock clock;
    DeviceLink link{fake, clock};
    fake.interfaces = {{kVendorId, kNormalProductId, kCommandUsagePage, kCommandUsage}};
    ASSERT_EQ(link.FindHidDevice(kNormalProductId), 1);
    // Copied by iterators because the case holds vectors while the fake takes its outcomes from
    // deques.
    fake.sendOutcomes.assign(c.sends.begin(), c.sends.end());
    fake.readOutcomes.assign(c.reads.begin(), c.reads.end());
    VersionRecord record{};
    const CommandResult result = QueryFirmwareVersion(link, record);
    // Equality leaves out the fault and the tries: SendDenied and SendCrcEveryTime both equal
    // kSendFailed with different causes. That is why the two are checked on their own below.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(result.fault, c.fault) << DescribeHidFault(result.fault);
    EXPECT_EQ(result.tries, c.tries);
}

std::vector<FakeOutcome> Repeated(size_t n, FakeOutcome outcome) { return std::vector<FakeOutcome>(n, outcome); }

// The fault comes from the last try. In SendCrcThenGone the first error allows the retries, which
// then run to the end, so the result names the missing device after 4 tries. A lasting retryable
// error costs 4 tries on a send and 5 on a read. A busy or refused status is a fault too, although
// its transfer succeeded.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, CommandCauseTest,
    ::testing::Values(
        CauseCase{"Done", {}, {}, kDone, {}, 1},
        CauseCase{"SendDenied", {Fails(kErrorAccessDenied)}, {}, kSendFailed, FaultOfWindowsError(kErrorAccessDenied), 1},
        CauseCase{"SendCrcEveryTime", Repeated(4, Fails(kErrorCrc)), {}, kSendFailed, FaultOfWindowsError(kErrorCrc), 4},
        CauseCase{"SendCrcThenGone", {Fails(kErrorCrc), Fails(kErrorDeviceNotConnected), Fails(kErrorDeviceNotConnected),
                                      Fails(kErrorDeviceNotConnected)},
                  {}, kSendFailed, FaultOfWindowsError(kErrorDeviceNotConnected), 4},
        CauseCase{"ReadNotReadyEveryTime", {}, Repeated(5, Fails(kErrorNotReady)), kReadFailed,
                  FaultOfWindowsError(kErrorNotReady), 5},
        CauseCase{"ReadGone", {}, {Fails(kErrorDeviceNotConnected)}, kReadFailed,
                  FaultOfWindowsError(kErrorDeviceNotConnected), 1},
        CauseCase{"BusyThroughout", {}, Repeated(11, Ok(3)), Status(3), FaultOfStatus(3), 11},
        CauseCase{"Refused", {}, {Ok(5)}, Status(5), FaultOfStatus(5), 1},
        CauseCase{"DoneAfterARetry", {}, {Fails(kErrorCrc), Ok(1)}, kDone, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// FindHidDevice is not called, so the link holds no handle. The error is the same as for a device
// lost during a transfer, but 0 tries tells the two apart: ReadGone has 1.
TEST(CommandCause, NoDeviceIsADeviceGoneWithoutTries) {
    FakeHidPlatform fake;
    VirtualClock clock;
    DeviceLink link{fake, clock};
    VersionRecord record{};
    const CommandResult result = QueryFirmwareVersion(link, record);
    EXPECT_EQ(result, kSendFailed);
    EXPECT_EQ(result.fault.error, HidError::kDeviceGone);
    EXPECT_EQ(result.tries, 0);
}

}  // namespace
}  // namespace zeltar::test
