#pragma once
// A HID backend with no interface at all: no mouse is plugged in. Each
// failed search reports the error the test chose (by default, no device).
#include <cstdint>
#include <string>
#include <vector>

#include "device/hid_platform.h"

namespace zeltar::test {

class NoHidInterfaces : public HidPlatform {
public:
    explicit NoHidInterfaces(uint32_t lastError = kErrorDeviceNotConnected) : lastError_(lastError) {}
    std::vector<std::string> ListInterfaces() override { return {}; }
    HidHandle Open(const std::string&) override { return kNoHidHandle; }
    bool GetAttributes(HidHandle, uint16_t&, uint16_t&) override { return false; }
    bool GetCollection(HidHandle, uint16_t&, uint16_t&) override { return false; }
    bool SetFeature(HidHandle, const uint8_t*, size_t) override { return false; }
    bool GetFeature(HidHandle, uint8_t*, size_t) override { return false; }
    uint32_t LastError() override { return lastError_; }
    void Close(HidHandle) override {}

private:
    uint32_t lastError_;
};

}  // namespace zeltar::test
