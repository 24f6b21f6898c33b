#pragma once
// What sysfs tells about a hidraw node without opening it: the list of
// nodes, the device's vendor and product id and its report descriptor.
#include <cstdint>
#include <string>
#include <vector>

namespace zeltar {

// Reads "HID_ID=bus:vendor:product" (hex) from the text of a uevent file.
bool ParseHidId(const std::string& uevent, uint16_t& vendorId, uint16_t& productId);

class HidrawSysfs {
public:
    explicit HidrawSysfs(std::string classFolder) : classFolder_(std::move(classFolder)) {}

    // Node names ("hidraw0", "hidraw2", "hidraw10") in numeric order.
    std::vector<std::string> NodeNames() const;
    bool ReadIds(const std::string& node, uint16_t& vendorId, uint16_t& productId) const;
    bool ReadReportDescriptor(const std::string& node, std::vector<uint8_t>& descriptor) const;

private:
    std::string classFolder_;
};

}  // namespace zeltar
