#pragma once
// The system services on Linux: POSIX files and folders, the XDG base
// folders, the INI reader, a flock named lock and the X11 window search.
#include "base/system_services.h"

struct _XDisplay;

namespace zeltar {

class LinuxSystemServices : public SystemServices {
public:
    // From now on the window search asks on this X connection, which the
    // program keeps open and uses from the thread that searches, instead of
    // opening one of its own for each search.
    void SearchWindowsOn(_XDisplay* display) { searchDisplay_ = display; }

    char PathSeparator() const override { return '/'; }
    // The target of /proc/self/exe.
    std::string ExecutablePath() override;
    // $XDG_STATE_HOME when it is an absolute path, else ~/.local/state.
    std::string AppDataFolder() override;
    bool PathExists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    // New folders are private to the user (0700), as the base-directory
    // rules ask for the folders under the state home.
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
    _XDisplay* searchDisplay_ = nullptr;
};

}  // namespace zeltar
