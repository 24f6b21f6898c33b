#pragma once
// The firmware configuration file "config.ini" beside the program names the
// package file and a version text that the package name must carry.
#include <string>

#include "log/clog.h"

namespace zeltar {

// Reads section "Firmware", keys "Version" and "Name". True when Version
// occurs first at index 1 or later inside Name; then name and version are
// set. Logs the refusal and, in every case, the configured name.
bool ReadFirmwareConfig(CLOG& log, std::string& name, std::string& version);

// Index of the first occurrence of version in name, at index 1 or later;
// the acceptance rule on its own.
bool IsFirmwareNameAccepted(const std::string& name, const std::string& version);

}  // namespace zeltar
