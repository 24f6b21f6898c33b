#include "platform/linux/hidraw_platform.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "device/device_link.h"
#include "platform/linux/hidraw_descriptor.h"
#include "platform/linux/hidraw_errors.h"

namespace zeltar {

namespace {

// The last error belongs to the thread that made the failed call.
thread_local uint32_t tLastError = 0;
thread_local HidFault tLastFault;

// The ioctl numbers carry the report length; the kernel accepts up to 4096.
constexpr size_t kMaxFeatureLength = 4096;

std::string UserName(uid_t uid) {
    const struct passwd* user = ::getpwuid(uid);
    return user ? user->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const struct group* group = ::getgrgid(gid);
    return group ? group->gr_name : std::to_string(gid);
}

// Who may open the node: what a user needs to see to understand the refusal.
DeniedInterface DescribeNode(const std::string& path, uint16_t productId) {
    DeniedInterface denied;
    denied.path = path;
    denied.productId = productId;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        denied.owner = UserName(status.st_uid);
        denied.group = GroupName(status.st_gid);
        denied.mode = status.st_mode & 07777;
    }
    return denied;
}

}  // namespace

HidrawPlatform::HidrawPlatform(std::string classFolder, std::string deviceFolder, std::string udevDataFolder,
                               WallClock now)
    : sysfs_(std::move(classFolder)),
      deviceFolder_(std::move(deviceFolder)),
      udev_(std::move(udevDataFolder), std::move(now)) {}

HidrawPlatform::~HidrawPlatform() {
    for (const auto& open : openNodes_) ::close(static_cast<int>(open.first));
}

bool HidrawPlatform::Fail(int err) {
    tLastError = HidrawErrorCode(err);
    tLastFault = HidrawFault(err);
    return false;
}

bool HidrawPlatform::UdevHasFinished(const std::string& node, const std::string& path) const {
    std::string number;
    // Without its number nothing tells; the refusal stands.
    return !sysfs_.ReadDeviceNumber(node, number) || udev_.HasFinished(number, path);
}

std::vector<std::string> HidrawPlatform::ListInterfaces() {
    denied_.clear();
    std::vector<std::string> paths;
    for (const auto& node : sysfs_.NodeNames()) paths.push_back(deviceFolder_ + "/" + node);
    return paths;
}

HidHandle HidrawPlatform::Open(const std::string& path) {
    const std::string node = path.substr(path.find_last_of('/') + 1);
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        uint16_t vendorId = 0, productId = 0;
        const bool refusedMouse = (err == EACCES || err == EPERM) && sysfs_.ReadIds(node, vendorId, productId) &&
                                  vendorId == kVendorId &&
                                  (productId == kNormalProductId || productId == kBootloaderProductId);
        if (refusedMouse && !UdevHasFinished(node, path)) {
            // udev may yet open it to the user: not found this time.
            tLastError = kUnsettledNodeErrorCode;
            tLastFault = UnsettledNodeFault(err);
            return kNoHidHandle;
        }
        if (refusedMouse) denied_.push_back(DescribeNode(path, productId));
        Fail(err);
        return kNoHidHandle;
    }
    openNodes_[fd] = node;
    return fd;
}

const std::string* HidrawPlatform::NodeOf(HidHandle handle) {
    auto found = openNodes_.find(handle);
    if (found == openNodes_.end()) {
        Fail(EBADF);
        return nullptr;
    }
    return &found->second;
}

bool HidrawPlatform::GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) {
    const std::string* node = NodeOf(handle);
    if (!node) return false;
    if (!sysfs_.ReadIds(*node, vendorId, productId)) return Fail(ENODEV);
    return true;
}

bool HidrawPlatform::GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) {
    const std::string* node = NodeOf(handle);
    if (!node) return false;
    std::vector<uint8_t> descriptor;
    if (!sysfs_.ReadReportDescriptor(*node, descriptor)) return Fail(ENODEV);
    const std::vector<CollectionUsage> collections = FindApplicationCollections(descriptor);
    if (collections.empty()) return Fail(ENODEV);
    // One hidraw node carries every top-level collection of its USB
    // interface, where Windows lists each as an interface of its own: a node
    // that holds the command collection stands for it, whatever its place.
    const CollectionUsage command{kCommandUsagePage, kCommandUsage};
    const bool holdsCommand = std::find(collections.begin(), collections.end(), command) != collections.end();
    const CollectionUsage& reported = holdsCommand ? command : collections.front();
    usagePage = reported.usagePage;
    usage = reported.usage;
    return true;
}

bool HidrawPlatform::SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) {
    if (!NodeOf(handle)) return false;
    if (!buffer || length == 0 || length > kMaxFeatureLength) return Fail(EINVAL);
    // The ioctl takes a writable pointer but only reads the report.
    if (::ioctl(static_cast<int>(handle), HIDIOCSFEATURE(length), const_cast<uint8_t*>(buffer)) < 0)
        return Fail(errno);
    return true;
}

bool HidrawPlatform::GetFeature(HidHandle handle, uint8_t* buffer, size_t length) {
    if (!NodeOf(handle)) return false;
    if (!buffer || length == 0 || length > kMaxFeatureLength) return Fail(EINVAL);
    const int received = ::ioctl(static_cast<int>(handle), HIDIOCGFEATURE(length), buffer);
    if (received < 0) return Fail(errno);
    // The kernel hands over whatever the device answered, up to the buffer's
    // size, without complaint; a shorter answer is a damaged transfer, so it
    // fails like one and is read again.
    if (static_cast<size_t>(received) < length) {
        tLastError = kErrorCrc;
        tLastFault = {HidError::kShortAnswer, HidNumberKind::kBytes, received};
        return false;
    }
    return true;
}

uint32_t HidrawPlatform::LastError() { return tLastError; }

HidFault HidrawPlatform::LastFault() { return tLastFault; }

void HidrawPlatform::Close(HidHandle handle) {
    if (openNodes_.erase(handle)) ::close(static_cast<int>(handle));
}

}  // namespace zeltar
