#pragma once
// A folder of device nodes that holds only this mouse's hidraw nodes, so that
// a program given the folder as its /dev meets this mouse and no other one
// present on the same machine. A node enters the folder once the kernel has
// made it and leaves before its device is destroyed, so that a stale node
// never leads to a device that has since taken its number. A new node enters
// only once no program holds the nodes that it replaces: Wine's HID bus
// loses a device that arrives while it is still removing an earlier one.
#include <string>
#include <vector>

namespace zeltar {

class NodeFolder {
public:
    explicit NodeFolder(std::string folder, std::string hidrawClass = "/sys/class/hidraw",
                        std::string processes = "/proc")
        : folder_(std::move(folder)), hidrawClass_(std::move(hidrawClass)), processes_(std::move(processes)) {}
    ~NodeFolder() { RemoveAll(); }
    NodeFolder(const NodeFolder&) = delete;
    NodeFolder& operator=(const NodeFolder&) = delete;

    // Waits for the hidraw node of the device created with the given unique
    // id and, once the nodes removed before it are closed everywhere (or a
    // while has passed), makes it in the folder (root's alone, as devtmpfs
    // makes it); false with a message when it does not come or cannot be
    // made.
    bool Add(const std::string& uniq, std::string& error);
    void RemoveAll();

private:
    std::string FindNode(const std::string& uniq) const;
    void WaitUntilReleased();

    std::string folder_;
    std::string hidrawClass_;
    std::string processes_;
    std::vector<std::string> made_;
    // Removed nodes that a program may still hold open.
    std::vector<std::string> released_;
};

}  // namespace zeltar
