#pragma once
// The system services on Windows: files and folders, the profile API, a
// named event as the named lock, local time and the top-level windows.
#include "base/system_services.h"

namespace zeltar {

class Win32SystemServices : public SystemServices {
public:
    char PathSeparator() const override { return '\\'; }
    // GetModuleFileNameW, with a larger buffer where 260 characters are not enough.
    std::string ExecutablePath() override;
    // The roaming application-data folder (CSIDL_APPDATA), never created here.
    std::string AppDataFolder() override;
    // FindFirstFileW: true when a file or folder exists at the path.
    bool PathExists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    bool CreateFolder(const std::string& path) override;
    // GetPrivateProfileStringW with a buffer of maxChars + 1 characters.
    std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                                  size_t maxChars) override;
    std::unique_ptr<InputFile> OpenForRead(const std::string& path) override;
    std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) override;
    std::unique_ptr<AppendFile> CreateForWrite(const std::string& path) override;
    std::unique_ptr<NamedLock> OpenNamedLock(const std::string& name) override;
    LocalTime Now() override;
    // EnumWindows: true when a top-level window has exactly this title.
    bool TopLevelWindowExists(const std::string& title) override;
};

}  // namespace zeltar
