#pragma once
// What the user is told when the mouse is there but this user may not open
// it: the nodes with their owner, group and mode, then the platform's words
// on how to get permission.
#include <string>
#include <vector>

#include "device/hid_platform.h"

namespace zeltar {

constexpr const char* kNotPermittedLead = "The mouse is connected, but this user may not open it.";

// The lead, one line per node ("  /dev/hidraw3 (product id 1316): owner
// root, group root, mode 0600"), then help.
std::string NotPermittedText(const std::vector<DeniedInterface>& nodes, const std::string& help);

// The window's one-line notice while the flash sequence waits for a
// bootloader that this user may not open.
constexpr const char* kBootloaderNotPermittedNotice = "No permission for the bootloader: see the udev rule";

}  // namespace zeltar
