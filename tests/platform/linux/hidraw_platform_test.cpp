// The hidraw backend's error table and its view of a hand-made sysfs tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "device/device_link.h"
#include "platform/linux/hidraw_errors.h"
#include "platform/linux/hidraw_platform.h"
#include "platform/linux/hidraw_sysfs.h"
#include "support/scratch_folder.h"

namespace zeltar::test {
namespace {

struct ErrnoCase {
    const char* name;
    int err;
    uint32_t code;
    bool retryable;
    HidError error;
};

void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << c.name; }

class HidrawErrorTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(HidrawErrorTest, MapsOntoTheTransportsCodesAndTheHidErrors) {
    EXPECT_EQ(HidrawErrorCode(GetParam().err), GetParam().code);
    EXPECT_EQ(IsRetryableError(HidrawErrorCode(GetParam().err)), GetParam().retryable);
    const HidFault expected{GetParam().error, HidNumberKind::kErrno, GetParam().err};
    EXPECT_EQ(HidrawFault(GetParam().err), expected) << DescribeHidFault(HidrawFault(GetParam().err));
}

// The errno's own name names the case.
#define ERRNO_CASE(err, code, retryable, error) ErrnoCase{#err, err, code, retryable, HidError::error}

INSTANTIATE_TEST_SUITE_P(
    Errno, HidrawErrorTest,
    ::testing::Values(ERRNO_CASE(EPIPE, kErrorFunctionFailed, true, kIoError),
                      ERRNO_CASE(EPROTO, kErrorCrc, true, kIoError), ERRNO_CASE(EILSEQ, kErrorCrc, true, kIoError),
                      ERRNO_CASE(ETIME, kErrorCrc, true, kTimeout), ERRNO_CASE(EOVERFLOW, kErrorCrc, true, kIoError),
                      ERRNO_CASE(ETIMEDOUT, kErrorNotReady, true, kTimeout),
                      ERRNO_CASE(EAGAIN, kErrorNotReady, true, kBusy), ERRNO_CASE(EBUSY, kErrorNotReady, true, kBusy),
                      ERRNO_CASE(EINTR, kErrorNotReady, true, kOther), ERRNO_CASE(EIO, kErrorWriteFault, true, kIoError),
                      ERRNO_CASE(EINVAL, kErrorInvalidParameter, true, kOther),
                      ERRNO_CASE(EACCES, kErrorAccessDenied, false, kAccessDenied),
                      ERRNO_CASE(EPERM, kErrorAccessDenied, false, kAccessDenied),
                      ERRNO_CASE(ENODEV, kErrorDeviceNotConnected, false, kDeviceGone),
                      ERRNO_CASE(ENXIO, kErrorDeviceNotConnected, false, kDeviceGone),
                      ERRNO_CASE(ESHUTDOWN, kErrorDeviceNotConnected, false, kDeviceGone),
                      ERRNO_CASE(ENOENT, kErrorDeviceNotConnected, false, kDeviceGone),
                      ERRNO_CASE(ENOTTY, kErrorGeneralFailure, false, kOther)),
    [](const auto& info) { return std::string(info.param.name); });

#undef ERRNO_CASE

struct HidIdCase {
    const char* name;
    const char* uevent;
    bool ok;
    uint16_t vendorId;
    uint16_t productId;
};

void PrintTo(const HidIdCase& c, std::ostream* os) { *os << c.name; }

class HidIdTest : public ::testing::TestWithParam<HidIdCase> {};

TEST_P(HidIdTest, ReadsVendorAndProduct) {
    uint16_t vendorId = 0, productId = 0;
    EXPECT_EQ(ParseHidId(GetParam().uevent, vendorId, productId), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(vendorId, GetParam().vendorId);
        EXPECT_EQ(productId, GetParam().productId);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Uevents, HidIdTest,
    ::testing::Values(
        HidIdCase{"FullUevent", "DRIVER=hid-generic\nHID_ID=0003:000022D4:00001316\nHID_NAME=Mouse\n", true, 0x22D4,
                  0x1316},
        HidIdCase{"LowerCaseHex", "HID_ID=0003:000022d4:00001315", true, 0x22D4, 0x1315},
        HidIdCase{"NoHidId", "HID_NAME=Mouse\n", false, 0, 0},
        HidIdCase{"NoProductId", "HID_ID=0003:000022D4\n", false, 0, 0},
        HidIdCase{"VendorBeyond16Bits", "HID_ID=0003:0001FFFF:00001316\n", false, 0, 0},
        HidIdCase{"VendorNotHex", "HID_ID=0003:zz:00001316\n", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A sysfs class folder and a device folder under a temporary folder; the
// "device nodes" are plain files, which open but answer no feature ioctl.
class HidrawTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        classFolder_ = root_.Join("class");
        deviceFolder_ = root_.Join("dev");
        ::mkdir(classFolder_.c_str(), 0700);
        ::mkdir(deviceFolder_.c_str(), 0700);
    }

    void Write(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
        std::ofstream(path, std::ios::binary) << bytes;
        ::chmod(path.c_str(), mode);
    }

    void AddNode(const std::string& node, const std::string& hidId, const std::vector<uint8_t>& descriptor,
                 mode_t mode = 0600) {
        const std::string folder = classFolder_ + "/" + node;
        ::mkdir(folder.c_str(), 0700);
        ::mkdir((folder + "/device").c_str(), 0700);
        Write(folder + "/device/uevent", "HID_ID=" + hidId + "\n");
        Write(folder + "/device/report_descriptor", std::string(descriptor.begin(), descriptor.end()));
        Write(deviceFolder_ + "/" + node, "", mode);
    }

    ScratchFolder root_;
    std::string classFolder_, deviceFolder_;
    VirtualClock clock_;
};

const std::vector<uint8_t> kMouseCollection = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0xC0};
const std::vector<uint8_t> kCommandCollection = {0x06, 0x01, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0xC0};

TEST_F(HidrawTreeTest, ListsNodesInNumericOrder) {
    AddNode("hidraw10", "0003:000022D4:00001316", kMouseCollection);
    AddNode("hidraw2", "0003:000022D4:00001316", kMouseCollection);
    AddNode("hidraw0", "0003:000022D4:00001316", kMouseCollection);
    HidrawPlatform platform(classFolder_, deviceFolder_);
    EXPECT_EQ(platform.ListInterfaces(), (std::vector<std::string>{deviceFolder_ + "/hidraw0", deviceFolder_ + "/hidraw2",
                                                                    deviceFolder_ + "/hidraw10"}));
}

TEST_F(HidrawTreeTest, FindsTheCommandCollection) {
    AddNode("hidraw0", "0003:000022D4:00001316", kMouseCollection);
    AddNode("hidraw1", "0003:000022D4:00001316", kCommandCollection);
    HidrawPlatform platform(classFolder_, deviceFolder_);
    DeviceLink link(platform, clock_);
    EXPECT_EQ(link.FindHidDevice(kBootloaderProductId), 0);
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 1);
    std::vector<uint8_t> report(64, 0);
    report[0] = 0x60;
    EXPECT_EQ(link.SetFeatureReport(report.data(), 64), 0) << "a plain file answers no feature ioctl";
    EXPECT_EQ(platform.LastError(), kErrorGeneralFailure);
}

// A node covers every top-level collection of its USB interface.
TEST_F(HidrawTreeTest, FindsTheCommandCollectionBehindAnotherOneOfTheSameNode) {
    std::vector<uint8_t> both = kMouseCollection;
    both.insert(both.end(), kCommandCollection.begin(), kCommandCollection.end());
    AddNode("hidraw0", "0003:000022D4:00001316", both);
    HidrawPlatform platform(classFolder_, deviceFolder_);
    DeviceLink link(platform, clock_);
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 1);
}

TEST_F(HidrawTreeTest, RemembersADeniedMouseNodeOnly) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens every node";
    AddNode("hidraw0", "0003:00001234:00005678", kMouseCollection, 0000);
    HidrawPlatform platform(classFolder_, deviceFolder_);
    DeviceLink link(platform, clock_);
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 0);
    EXPECT_FALSE(platform.SawAccessDenied()) << "another vendor's closed node says nothing about the mouse";

    AddNode("hidraw1", "0003:000022D4:00001316", kCommandCollection, 0000);
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 0);
    EXPECT_TRUE(platform.SawAccessDenied());
    EXPECT_EQ(platform.LastError(), kErrorAccessDenied);
    EXPECT_EQ(link.LastFindFault().error, HidError::kAccessDenied);
    // The node is named with what decides who may open it.
    const std::vector<DeniedInterface> denied = platform.DeniedInterfaces();
    ASSERT_EQ(denied.size(), 1u);
    EXPECT_EQ(denied[0].path, deviceFolder_ + "/hidraw1");
    EXPECT_EQ(denied[0].productId, kNormalProductId);
    EXPECT_EQ(denied[0].mode, 0u);
    EXPECT_FALSE(denied[0].owner.empty());
    EXPECT_FALSE(denied[0].group.empty());
}

}  // namespace
}  // namespace zeltar::test
