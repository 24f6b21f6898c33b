#pragma once
// The device link: the updater's one connection to the mouse. It finds the
// mouse's command collection, holds one open handle and carries feature
// reports with the protocol's retry and busy rules.
#include <cstdint>
#include <functional>

#include "base/clock.h"
#include "device/hid_platform.h"

namespace zeltar {

constexpr uint16_t kVendorId = 0x22D4;
constexpr uint16_t kNormalProductId = 0x1316;
constexpr uint16_t kBootloaderProductId = 0x1315;
constexpr uint16_t kCommandUsagePage = 0xFF01;
constexpr uint16_t kCommandUsage = 0x0002;

class DeviceLink {
public:
    // Hears every FindHidDevice: the product id and whether it was found.
    using FindObserver = std::function<void(uint16_t productId, bool found)>;

    // The backend and the clock must outlive the link.
    DeviceLink(HidPlatform& platform, Clock& clock);
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    void SetFindObserver(FindObserver observer);
    // The protocol's fixed waits, on the link's clock.
    void WaitMs(uint32_t ms);

    // 1 when the command collection of the mouse with this product id was
    // found and opened (the link then holds it), 0 otherwise. A handle held
    // from an earlier search is closed first.
    int FindHidDevice(uint16_t productId);
    // Closes the held handle; closing none does nothing.
    void CloseHidDevice();
    // 1 sent, 0 failed; the buffer is the same on return as on entry.
    int SetFeatureReport(uint8_t* buffer, uint32_t length);
    // 1 with the report as the device sent it, 0 with the buffer unchanged.
    int GetFeatureReport(uint8_t* buffer, uint32_t length);

private:
    HidPlatform& platform_;
    Clock& clock_;
    ScopedHidHandle handle_;
    FindObserver findObserver_;
};

}  // namespace zeltar
