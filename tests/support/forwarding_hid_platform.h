#pragma once
// A HID backend that hands every call on to another one. Tests derive from
// it to note or change only the calls they look at.
#include <cstdint>
#include <string>
#include <vector>

#include "device/hid_platform.h"

namespace zeltar::test {

class ForwardingHidPlatform : public HidPlatform {
public:
    // inner must outlive this backend.
    explicit ForwardingHidPlatform(HidPlatform& inner) : inner_(inner) {}

    std::vector<std::string> ListInterfaces() override { return inner_.ListInterfaces(); }
    HidHandle Open(const std::string& path) override { return inner_.Open(path); }
    bool GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) override {
        return inner_.GetAttributes(handle, vendorId, productId);
    }
    bool GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) override {
        return inner_.GetCollection(handle, usagePage, usage);
    }
    bool SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) override {
        return inner_.SetFeature(handle, buffer, length);
    }
    bool GetFeature(HidHandle handle, uint8_t* buffer, size_t length) override {
        return inner_.GetFeature(handle, buffer, length);
    }
    uint32_t LastError() override { return inner_.LastError(); }
    HidFault LastFault() override { return inner_.LastFault(); }
    void Close(HidHandle handle) override { inner_.Close(handle); }
    bool SawAccessDenied() const override { return inner_.SawAccessDenied(); }
    std::vector<DeniedInterface> DeniedInterfaces() const override { return inner_.DeniedInterfaces(); }

private:
    HidPlatform& inner_;
};

}  // namespace zeltar::test
