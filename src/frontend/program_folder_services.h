#pragma once
// --program-folder: every system service of the platform, except that the
// executable seems to lie in the chosen folder, so that the program folder
// (config.ini, the package, the skin folder) is that folder.
#include <string>

#include "base/system_services.h"

namespace zeltar {

class ProgramFolderServices : public SystemServices {
public:
    // folder must not end with a separator (see WithoutTrailingSeparators).
    ProgramFolderServices(SystemServices& inner, std::string folder);

    char PathSeparator() const override;
    std::string ExecutablePath() override;
    std::string AppDataFolder() override;
    bool PathExists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    bool CreateFolder(const std::string& path) override;
    std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                                  size_t maxChars) override;
    std::unique_ptr<InputFile> OpenForRead(const std::string& path) override;
    std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) override;
    std::unique_ptr<AppendFile> CreateForWrite(const std::string& path) override;
    std::unique_ptr<NamedLock> OpenNamedLock(const std::string& name) override;
    LocalTime Now() override;
    bool TopLevelWindowExists(const std::string& title) override;

private:
    SystemServices& inner_;
    std::string folder_;
};

// The folder as the program folder is written: trailing separators ('/' and
// the platform's own) removed, except where the folder is a root of its own.
std::string WithoutTrailingSeparators(const std::string& folder, char separator);

}  // namespace zeltar
