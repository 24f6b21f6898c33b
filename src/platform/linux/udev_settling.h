#pragma once
// Whether udev has finished with a device node. The kernel makes a node
// root's alone (0600); udev then applies the rules that open it to the user
// and records the device in its database (/run/udev/data/c<major>:<minor>).
// A node that refuses access before that says nothing yet about what the
// rules allow: it may open a moment later.
#include <chrono>
#include <functional>
#include <string>

namespace zeltar {

// The time of day, on the clock that files are stamped with.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

// How long udev may take with a new node: an older node counts as finished
// without its database entry, as on a system without udev, which records none.
constexpr std::chrono::milliseconds kUdevSettleTime{2000};

class UdevSettling {
public:
    UdevSettling(std::string dataFolder, WallClock now);

    // deviceNumber: "major:minor" of the character device behind nodePath.
    // True too when there is nothing to judge by (no number, no node), so
    // that a refusal then stands.
    bool HasFinished(const std::string& deviceNumber, const std::string& nodePath) const;

private:
    std::string dataFolder_;
    WallClock now_;
};

}  // namespace zeltar
