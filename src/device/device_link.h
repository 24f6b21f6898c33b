#pragma once
// The device link: the updater's one connection to the mouse. It finds the
// mouse's command collection, holds one open handle and carries feature
// reports with the protocol's retry and busy rules.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/clock.h"
#include "device/hid_platform.h"

namespace zeltar {

constexpr uint16_t kVendorId = 0x22D4;
constexpr uint16_t kNormalProductId = 0x1316;
constexpr uint16_t kBootloaderProductId = 0x1315;
constexpr uint16_t kCommandUsagePage = 0xFF01;
constexpr uint16_t kCommandUsage = 0x0002;

// How the last transport call went: how many times the backend was asked,
// and, when the call failed, why (as the backend saw its last attempt).
struct TransportRecord {
    HidFault fault;
    int tries = 0;
};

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
    // Why the last FindHidDevice found nothing: access denied when the
    // backend skipped the mouse because this user may not open it, else none.
    const HidFault& LastFindFault() const { return lastFindFault_; }
    // The nodes of the mouse that the last search could not open.
    const std::vector<DeniedInterface>& LastFindDenied() const { return lastFindDenied_; }
    // Closes the held handle; closing none does nothing.
    void CloseHidDevice();
    // 1 sent, 0 failed; the buffer is the same on return as on entry.
    int SetFeatureReport(uint8_t* buffer, uint32_t length);
    // 1 with the report as the device sent it, 0 with the buffer unchanged.
    int GetFeatureReport(uint8_t* buffer, uint32_t length);
    // The run has ended before writing the mouse: from now on the link
    // finds nothing and sends and reads nothing, so the run's thread stops
    // without another exchange. Any thread.
    void Abandon() { abandoned_ = true; }
    bool Abandoned() const { return abandoned_; }
    // The last SetFeatureReport or GetFeatureReport on this link.
    const TransportRecord& LastTransport() const { return last_; }

private:
    // A handle is held and the run has not abandoned the link.
    bool Usable() const { return handle_.IsOpen() && !abandoned_; }
    // Counts an attempt, and keeps the backend's fault when it failed.
    bool Attempt(bool ok);

    HidPlatform& platform_;
    Clock& clock_;
    ScopedHidHandle handle_;
    FindObserver findObserver_;
    TransportRecord last_;
    HidFault lastFindFault_;
    std::vector<DeniedInterface> lastFindDenied_;
    std::atomic<bool> abandoned_{false};
};

}  // namespace zeltar
