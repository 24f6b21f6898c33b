// zeltar-find-mouse PRODUCTID SECONDS: looks for the command collection of
// the mouse with the product id PRODUCTID (hexadecimal) as the updater does,
// again and again, until it is found (exit status 0) or SECONDS have passed
// (1); 64 on a usage error.
//
// The updater looks for a mouse in normal mode once only. Where a mouse
// that has just been plugged in takes a while to reach the programs, as
// under Wine, whose HID bus brings a new device to them some seconds after
// the kernel has made its node, a test runs this first, so that the
// updater starts when a user would: once the mouse is there for it.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/clock.h"
#include "device/device_link.h"
#include "device/native_hid_platform.h"

namespace {

constexpr uint32_t kLookAgainMs = 200;

bool ParseNumber(const char* text, int base, unsigned long max, unsigned long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(text, &end, base);
    return *text != '\0' && *end == '\0' && errno == 0 && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long productId = 0, seconds = 0;
    if (argc != 3 || !ParseNumber(argv[1], 16, 0xFFFF, productId) || !ParseNumber(argv[2], 10, 86400, seconds)) {
        std::fprintf(stderr, "Usage: zeltar-find-mouse PRODUCTID SECONDS\n");
        return 64;
    }
    std::unique_ptr<zeltar::HidPlatform> platform = zeltar::CreateNativeHidPlatform();
    zeltar::RealClock clock;
    zeltar::DeviceLink link(*platform, clock);
    while (link.FindHidDevice(static_cast<uint16_t>(productId)) != 1) {
        if (clock.NowMs() >= seconds * 1000) {
            std::printf("zeltar-find-mouse: no mouse %04x:%04lx after %lu s\n", unsigned{zeltar::kVendorId}, productId,
                        seconds);
            return 1;
        }
        clock.WaitMs(kLookAgainMs);
    }
    std::printf("zeltar-find-mouse: mouse %04x:%04lx found after %" PRIu64 " ms\n", unsigned{zeltar::kVendorId}, productId,
                clock.NowMs());
    return 0;
}
