#include "platform/linux/udev_settling.h"

#include <sys/stat.h>

namespace zeltar {

namespace {

std::chrono::system_clock::time_point TimeOf(const timespec& stamp) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
}

}  // namespace

UdevSettling::UdevSettling(std::string dataFolder, WallClock now)
    : dataFolder_(std::move(dataFolder)), now_(std::move(now)) {}

bool UdevSettling::HasFinished(const std::string& deviceNumber, const std::string& nodePath) const {
    struct stat node {};
    if (deviceNumber.empty() || ::stat(nodePath.c_str(), &node) != 0) return true;
    // The node's modification time is when it was made: udev's chmod and
    // chown change only its status time.
    const auto made = TimeOf(node.st_mtim);
    struct stat entry {};
    // An entry older than the node was left by an earlier device that had
    // the same number.
    if (::stat((dataFolder_ + "/c" + deviceNumber).c_str(), &entry) == 0 && TimeOf(entry.st_mtim) >= made) return true;
    const auto age = now_() - made;
    // A node stamped after now (the clock was set back) cannot be judged.
    return age < std::chrono::system_clock::duration::zero() || age >= kUdevSettleTime;
}

}  // namespace zeltar
