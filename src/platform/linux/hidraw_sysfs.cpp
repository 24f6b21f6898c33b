/*
 * Turns the small files that sysfs keeps for each node into node names, ids, descriptor bytes and
 * device numbers. The class methods join the class folder and a node name into a path, load that
 * file under a size limit and pass any text to the free parsers, which do no I/O. Failure shows as
 * false or an empty list, and outputs are written only after the whole input has passed, so a
 * caller's variables keep their old values.
 */
#include "platform/linux/hidraw_sysfs.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "base/whole_file.h"

namespace zeltar {

namespace {

constexpr char kNodePrefix[] = "hidraw";
constexpr size_t kNodePrefixLength = sizeof(kNodePrefix) - 1;
// A report descriptor is at most 4096 bytes (HID_MAX_DESCRIPTOR_SIZE).
constexpr size_t kMaxDescriptorSize = 4096;

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNodeName(const std::string& name) {
    // The bare prefix without a number is refused, so NodeNumber has at least one digit to read.
    return name.size() > kNodePrefixLength && name.compare(0, kNodePrefixLength, kNodePrefix) == 0 &&
           std::all_of(name.begin() + kNodePrefixLength, name.end(), IsDecimalDigit);
}

unsigned long NodeNumber(const std::string& name) { return std::strtoul(name.c_str() + kNodePrefixLength, nullptr, 10); }

bool ParseHexField(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 8) return false;
    char* end = nullptr;
    unsigned long parsed = std::strtoul(text.c_str(), &end, 16);
    // strtoul alone would accept a sign, leading blanks or "0x"; requiring hex digits throughout
    // refuses them.
    if (*end != '\0' || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// A major or minor number: as a 32-bit number prints, at most 10 digits.
bool IsDevicePart(const std::string& text) {
    return !text.empty() && text.size() <= 10 && std::all_of(text.begin(), text.end(), IsDecimalDigit);
}

}  // namespace

bool ParseDeviceNumber(const std::string& dev, std::string& number) {
    const std::string line = dev.substr(0, dev.find('\n'));
    const size_t colon = line.find(':');
    // Only the first colon splits the line: "1:2:3" leaves "2:3" as the second part, which fails
    // the digit test.
    if (colon == std::string::npos || !IsDevicePart(line.substr(0, colon)) || !IsDevicePart(line.substr(colon + 1)))
        return false;
    number = line;
    return true;
}

bool ParseHidId(const std::string& uevent, uint16_t& vendorId, uint16_t& productId) {
    std::istringstream lines(uevent);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 7, "HID_ID=") != 0) continue;
        std::istringstream fields(line.substr(7));
        std::string bus, vendor, product;
        // The product takes the rest of the line, so an extra colon ends up in it and fails the
        // hex check.
        if (!std::getline(fields, bus, ':') || !std::getline(fields, vendor, ':') || !std::getline(fields, product))
            return false;
        uint32_t busValue = 0, vendorValue = 0, productValue = 0;
        // Fields may be eight digits wide: "0003:00001234:0000ABCD" gives 0x1234 and 0xABCD, while
        // an id above 0xFFFF is refused rather than cut to 16 bits.
        if (!ParseHexField(bus, busValue) || !ParseHexField(vendor, vendorValue) || !ParseHexField(product, productValue) ||
            vendorValue > 0xFFFF || productValue > 0xFFFF)
            return false;
        vendorId = static_cast<uint16_t>(vendorValue);
        productId = static_cast<uint16_t>(productValue);
        return true;
    }
    return false;
}

std::vector<std::string> HidrawSysfs::NodeNames() const {
    std::vector<std::string> names;
    DIR* folder = opendir(classFolder_.c_str());
    if (!folder) return names;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (IsNodeName(name)) names.push_back(name);
    }
    closedir(folder);
    // readdir promises no order, and sorting as text would put hidraw10 before hidraw2.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NodeNumber(a) < NodeNumber(b); });
    return names;
}

bool HidrawSysfs::ReadIds(const std::string& node, uint16_t& vendorId, uint16_t& productId) const {
    std::string uevent;
    if (!ReadWholeFile(classFolder_ + "/" + node + "/device/uevent", uevent, 64 * 1024)) return false;
    return ParseHidId(uevent, vendorId, productId);
}

bool HidrawSysfs::ReadReportDescriptor(const std::string& node, std::vector<uint8_t>& descriptor) const {
    std::string bytes;
    if (!ReadWholeFile(classFolder_ + "/" + node + "/device/report_descriptor", bytes, kMaxDescriptorSize))
        return false;
    descriptor.assign(bytes.begin(), bytes.end());
    return true;
}

bool HidrawSysfs::ReadDeviceNumber(const std::string& node, std::string& number) const {
    std::string dev;
    return ReadWholeFile(classFolder_ + "/" + node + "/dev", dev, 64) && ParseDeviceNumber(dev, number);
}

}  // namespace zeltar
