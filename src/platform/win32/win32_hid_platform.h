/*
 * Declares an implementation of HidPlatform without data members: what a caller carries between
 * calls is the HidHandle that Open returns and Close takes back.
 */
#pragma once
// The HID seam over SetupAPI and the HID class driver (HID.dll).
#include "device/hid_platform.h"

namespace zeltar {

class Win32HidPlatform : public HidPlatform {
public:
    std::vector<std::string> ListInterfaces() override;
    HidHandle Open(const std::string& path) override;
    bool GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) override;
    bool GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) override;
    bool SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) override;
    bool GetFeature(HidHandle handle, uint8_t* buffer, size_t length) override;
    // Answers for the calling thread only, so ask on the thread whose call failed.
    uint32_t LastError() override;
    void Close(HidHandle handle) override;
};

}  // namespace zeltar
