#pragma once
// The HID platform operations that the device link needs. One backend per
// platform (Linux hidraw, Windows SetupAPI/HID.dll) and the simulated mouse
// implement it. Errors are reported as Windows error codes, which decide
// the transport's retries; every backend maps its own errors onto them, and
// onto the HID layer's errors (hid_error.h), which say why a call failed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/hid_error.h"

namespace zeltar {

using HidHandle = intptr_t;
constexpr HidHandle kNoHidHandle = -1;

// Error codes as the transport sees them.
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorNotReady = 21;
constexpr uint32_t kErrorCrc = 23;
constexpr uint32_t kErrorWriteFault = 29;
// Any other failure of the device; never retried.
constexpr uint32_t kErrorGeneralFailure = 31;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDeviceNotConnected = 1167;
constexpr uint32_t kErrorFunctionFailed = 1627;

// The five codes after which a feature call is tried again.
bool IsRetryableError(uint32_t code);

// A node of the mouse that the user may not open, as the system shows it.
struct DeniedInterface {
    std::string path;
    uint16_t productId = 0;
    std::string owner;  // user name, or the number when it has none
    std::string group;  // group name, or the number
    uint32_t mode = 0;  // the permission bits, e.g. 0600
};

class HidPlatform {
public:
    virtual ~HidPlatform() = default;
    // Paths of the present HID interfaces, in a stable order.
    virtual std::vector<std::string> ListInterfaces() = 0;
    // Opens a path for reading and writing, shared; kNoHidHandle on failure.
    virtual HidHandle Open(const std::string& path) = 0;
    virtual bool GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) = 0;
    // Usage page and usage of the interface's top-level collection.
    virtual bool GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) = 0;
    // buffer[0] is the report id; length counts the whole report.
    virtual bool SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) = 0;
    virtual bool GetFeature(HidHandle handle, uint8_t* buffer, size_t length) = 0;
    // Error code of the last failed call on this thread.
    virtual uint32_t LastError() = 0;
    // Why the last failed call on this thread failed. A backend whose own
    // codes are Win32 error codes needs nothing more than LastError.
    virtual HidFault LastFault() { return FaultOfWindowsError(LastError()); }
    virtual void Close(HidHandle handle) = 0;
    // True when an interface was skipped during the last listing because the
    // user may not open it (the front ends then explain the udev rule).
    virtual bool SawAccessDenied() const { return false; }
    // Those interfaces, in the order they were tried.
    virtual std::vector<DeniedInterface> DeniedInterfaces() const { return {}; }
};

// An open handle of a HID backend that closes itself: when it goes, when
// another handle takes its place, and on Reset. The backend must outlive it.
class ScopedHidHandle {
public:
    ScopedHidHandle() = default;
    ScopedHidHandle(HidPlatform& platform, HidHandle handle);
    ~ScopedHidHandle();
    ScopedHidHandle(ScopedHidHandle&& other) noexcept;
    ScopedHidHandle& operator=(ScopedHidHandle&& other) noexcept;
    ScopedHidHandle(const ScopedHidHandle&) = delete;
    ScopedHidHandle& operator=(const ScopedHidHandle&) = delete;

    bool IsOpen() const { return handle_ != kNoHidHandle; }
    HidHandle Get() const { return handle_; }
    // Closes the handle; closing none does nothing.
    void Reset();

private:
    HidPlatform* platform_ = nullptr;
    HidHandle handle_ = kNoHidHandle;
};

}  // namespace zeltar
