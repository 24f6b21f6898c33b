#include "package/firmware_config.h"

#include "app/folders.h"
#include "app/system_services.h"

namespace zeltar {

namespace {
// Values are read into a 260-character buffer, terminator included.
constexpr size_t kLongestValue = 259;
}  // namespace

bool IsFirmwareNameAccepted(const std::string& name, const std::string& version) {
    // An empty version is found at index 0, so it is refused like any other
    // version that the name begins with.
    const size_t at = name.find(version);
    return at != std::string::npos && at >= 1;
}

bool ReadFirmwareConfig(CLOG& log, std::string& name, std::string& version) {
    SystemServices& system = System();
    const std::string path = GetProgramFolder() + system.PathSeparator() + "config.ini";
    const std::string configuredVersion = system.ReadProfileString(path, "Firmware", "Version", kLongestValue);
    const std::string configuredName = system.ReadProfileString(path, "Firmware", "Name", kLongestValue);

    const bool accepted = IsFirmwareNameAccepted(configuredName, configuredVersion);
    if (accepted) {
        name = configuredName;
        version = configuredVersion;
    } else {
        log.Write("the firmware file is incorrect");
    }
    log.WriteTagged("the fub firmware file name is:", "%s", configuredName.c_str());
    return accepted;
}

}  // namespace zeltar
