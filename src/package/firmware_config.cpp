/*
 * Reads a package name and a version text from the configuration file and hands them to the caller
 * only when the name carries the version. The profile lookup gives plain text and no error, so a
 * refusal is explained afterwards by examining the file again. The resulting cause selects a
 * phrase from the table at the end.
 */
#include "package/firmware_config.h"

#include "base/folders.h"
#include "package/ini_file.h"
#include "package/refusal_phrases.h"

namespace zeltar {

namespace {
// Values are read into a 260-character buffer, terminator included.
constexpr size_t kLongestValue = 259;
// Looked for only once the file is refused: the profile lookup itself
// tells no more than empty values.
ConfigRefusal RefusalCause(SystemServices& system, const std::string& path, const std::string& name,
                           const std::string& version) {
    // The order matters: a file that is missing, unreadable or too large is reported as such
    // before its empty values are blamed. The last cause is what remains when both values have
    // text.
    if (!system.PathExists(path)) return ConfigRefusal::kMissing;
    const std::unique_ptr<InputFile> file = system.OpenForRead(path);
    if (!file) return ConfigRefusal::kUnreadable;
    if (file->Size() > kLargestIniFile) return ConfigRefusal::kTooLarge;
    if (version.empty()) return ConfigRefusal::kNoVersion;
    if (name.empty()) return ConfigRefusal::kNoName;
    return ConfigRefusal::kNameLacksVersion;
}

}  // namespace

bool IsFirmwareNameAccepted(const std::string& name, const std::string& version) {
    // An empty version is found at index 0, so it is refused like any other
    // version that the name begins with.
    const size_t at = name.find(version);
    // Version "1.2" is found at index 4 of "/fub1.2.bin" and passes. Only the first match counts,
    // so "1.2/fub1.2" fails.
    return at != std::string::npos && at >= 1;
}

std::string FirmwareConfigPath(SystemServices& system) {
    return GetProgramFolder(system) + system.PathSeparator() + "config.ini";
}

bool ReadFirmwareConfig(SystemServices& system, CLOG& log, std::string& name, std::string& version,
                        ConfigRefusal* why) {
    const std::string path = FirmwareConfigPath(system);
    const std::string configuredVersion = system.ReadProfileString(path, "Firmware", "Version", kLongestValue);
    const std::string configuredName = system.ReadProfileString(path, "Firmware", "Name", kLongestValue);

    const bool accepted = IsFirmwareNameAccepted(configuredName, configuredVersion);
    if (accepted) {
        name = configuredName;
        version = configuredVersion;
    } else {
        log.Write("the firmware file is incorrect");
    }
    // Logs the configured text, because after a refusal the output parameter still holds the
    // caller's earlier value.
    log.WriteTagged("the fub firmware file name is:", "%s", configuredName.c_str());
    // The file is examined again only when a caller asks for the cause and the pair was refused.
    if (why) *why = accepted ? ConfigRefusal::kNone : RefusalCause(system, path, configuredName, configuredVersion);
    return accepted;
}

static_assert(kLargestIniFile == 4u * 1024u * 1024u, "the refusal below names the size");

const RefusalPhrase<ConfigRefusal> kConfigRefusalPhrases[] = {
    {ConfigRefusal::kNone, kAcceptedPhrase},
    {ConfigRefusal::kMissing, kMissingPhrase},
    {ConfigRefusal::kUnreadable, "cannot be opened for reading"},
    {ConfigRefusal::kTooLarge, "is larger than 4 MB, too large for a configuration file"},
    {ConfigRefusal::kNoVersion, "has no Version in section [Firmware]"},
    {ConfigRefusal::kNoName, "has no Name in section [Firmware]"},
    {ConfigRefusal::kNameLacksVersion, "has a Name that does not hold the Version text after its first character"},
};

const char* DescribeConfigRefusal(ConfigRefusal why) { return PhraseFor(kConfigRefusalPhrases, why); }

}  // namespace zeltar
