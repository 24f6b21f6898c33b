#pragma once
// What sysfs tells about a hidraw node without opening it: the list of
// nodes, the device's vendor and product id, its report descriptor and the
// node's device number.
#include <cstdint>
#include <string>
#include <vector>

namespace zeltar {

// Reads "HID_ID=bus:vendor:product" (hex) from the text of a uevent file.
bool ParseHidId(const std::string& uevent, uint16_t& vendorId, uint16_t& productId);
// Reads "major:minor" (decimal, one line) from the text of a dev file.
bool ParseDeviceNumber(const std::string& dev, std::string& number);

class HidrawSysfs {
public:
    explicit HidrawSysfs(std::string classFolder) : classFolder_(std::move(classFolder)) {}

    // Node names ("hidraw0", "hidraw2", "hidraw10") in numeric order.
    std::vector<std::string> NodeNames() const;
    bool ReadIds(const std::string& node, uint16_t& vendorId, uint16_t& productId) const;
    bool ReadReportDescriptor(const std::string& node, std::vector<uint8_t>& descriptor) const;
    // The node's character device number as "major:minor".
    bool ReadDeviceNumber(const std::string& node, std::string& number) const;

private:
    std::string classFolder_;
};

}  // namespace zeltar
