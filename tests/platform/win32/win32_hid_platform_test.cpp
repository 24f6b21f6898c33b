// The Windows HID backend on a machine without the mouse: every interface
// that the search opens must be closed again.
#include <gtest/gtest.h>

#include "device/device_link.h"
#include "platform/win32/win32_hid_platform.h"
#include "support/forwarding_hid_platform.h"

namespace zeltar::test {
namespace {

// Passes every call to the real backend and counts the handles it hands out.
class CountingPlatform : public ForwardingHidPlatform {
public:
    using ForwardingHidPlatform::ForwardingHidPlatform;
    HidHandle Open(const std::string& path) override {
        HidHandle handle = ForwardingHidPlatform::Open(path);
        if (handle != kNoHidHandle) ++open_;
        return handle;
    }
    void Close(HidHandle handle) override {
        ForwardingHidPlatform::Close(handle);
        --open_;
    }
    int OpenHandles() const { return open_; }

private:
    int open_ = 0;
};

class Win32HidTest : public ::testing::Test {
protected:
    Win32HidPlatform real;
    CountingPlatform platform{real};
    VirtualClock clock;
    DeviceLink link{platform, clock};
};

TEST_F(Win32HidTest, NoMouseIsFoundAndNoHandleStaysOpen) {
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 0);
    EXPECT_EQ(link.FindHidDevice(kBootloaderProductId), 0);
    EXPECT_EQ(platform.OpenHandles(), 0);
}

TEST_F(Win32HidTest, PresentInterfacesDescribeThemselves) {
    for (const auto& path : real.ListInterfaces()) {
        HidHandle handle = real.Open(path);
        if (handle == kNoHidHandle) continue;  // collections the system holds for itself
        uint16_t vendorId = 0, productId = 0, usagePage = 0, usage = 0;
        EXPECT_TRUE(real.GetAttributes(handle, vendorId, productId)) << path;
        EXPECT_TRUE(real.GetCollection(handle, usagePage, usage)) << path;
        EXPECT_NE(vendorId, kVendorId) << "no mouse is attached here";
        real.Close(handle);
    }
}

TEST_F(Win32HidTest, TransportWithoutTheMouseFails) {
    std::vector<uint8_t> report(64, 0);
    report[0] = 0x60;
    EXPECT_EQ(link.SetFeatureReport(report.data(), 64), 0);
    EXPECT_EQ(link.GetFeatureReport(report.data(), 64), 0);
}

}  // namespace
}  // namespace zeltar::test
