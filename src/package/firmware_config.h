#pragma once
// The firmware configuration file "config.ini" beside the program names the
// package file and a version text that the package name must carry.
#include <string>

#include "log/clog.h"

namespace zeltar {

// Why the configuration file was refused.
enum class ConfigRefusal {
    kNone,
    kMissing,           // there is no file
    kUnreadable,        // it cannot be opened for reading
    kTooLarge,          // larger than any profile file is read
    kNoVersion,         // no Version in section Firmware
    kNoName,            // no Name in section Firmware
    kNameLacksVersion,  // Name does not hold Version after its first character
};

// Reads section "Firmware", keys "Version" and "Name". True when Version
// occurs first at index 1 or later inside Name; then name and version are
// set. Logs the refusal and, in every case, the configured name. With why,
// a refusal also tells its cause, for front ends that can show more than
// screen 01.
bool ReadFirmwareConfig(SystemServices& system, CLOG& log, std::string& name, std::string& version,
                        ConfigRefusal* why = nullptr);

// The path of the configuration file in the program folder.
std::string FirmwareConfigPath(SystemServices& system);

// The cause as a phrase about the file, e.g. "does not exist".
const char* DescribeConfigRefusal(ConfigRefusal why);

// Index of the first occurrence of version in name, at index 1 or later;
// the acceptance rule on its own.
bool IsFirmwareNameAccepted(const std::string& name, const std::string& version);

}  // namespace zeltar
