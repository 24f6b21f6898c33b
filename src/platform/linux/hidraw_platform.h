#pragma once
// The HID seam over the kernel's hidraw interface: /sys/class/hidraw lists
// the nodes and describes them, /dev/hidrawN carries the feature reports.
// A node of the mouse that refuses access counts as closed to the user only
// once udev has finished with it (udev_settling.h); before that it is not
// ready yet, and the search looks again.
#include <map>
#include <string>

#include "device/hid_platform.h"
#include "platform/linux/hidraw_sysfs.h"
#include "platform/linux/udev_settling.h"

namespace zeltar {

class HidrawPlatform : public HidPlatform {
public:
    // The folders and the clock can be replaced for tests; the defaults are
    // the system's.
    explicit HidrawPlatform(
        std::string classFolder = "/sys/class/hidraw", std::string deviceFolder = "/dev",
        std::string udevDataFolder = "/run/udev/data",
        WallClock now = [] { return std::chrono::system_clock::now(); });
    ~HidrawPlatform() override;

    std::vector<std::string> ListInterfaces() override;
    HidHandle Open(const std::string& path) override;
    bool GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) override;
    bool GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) override;
    bool SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) override;
    bool GetFeature(HidHandle handle, uint8_t* buffer, size_t length) override;
    uint32_t LastError() override;
    // errno, or the bytes of a short answer.
    HidFault LastFault() override;
    void Close(HidHandle handle) override;
    // Only a node of the mouse (its vendor and either product id) that udev
    // has finished with counts: the nodes of other devices are normally
    // closed to users, and that is no reason to blame permissions.
    bool SawAccessDenied() const override { return !denied_.empty(); }
    std::vector<DeniedInterface> DeniedInterfaces() const override { return denied_; }

private:
    bool Fail(int err);
    // Whether udev has finished with the node named node, at path.
    bool UdevHasFinished(const std::string& node, const std::string& path) const;
    const std::string* NodeOf(HidHandle handle);

    HidrawSysfs sysfs_;
    std::string deviceFolder_;
    UdevSettling udev_;
    std::map<HidHandle, std::string> openNodes_;  // descriptor -> node name
    std::vector<DeniedInterface> denied_;
};

}  // namespace zeltar
