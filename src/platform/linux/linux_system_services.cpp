/*
 * Answers the program's questions to the system on Linux: where its executable and folders are,
 * what a path holds, the local time and whether a window exists. Folder lookups try the
 * environment first, and an empty string tells the caller that no usable path was found. Opening
 * files, locks, profile strings and the window search are passed on to helpers.
 */
#include "platform/linux/linux_system_services.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "package/ini_file.h"
#include "platform/linux/flock_named_lock.h"
#include "platform/linux/posix_files.h"
#include "platform/linux/x11_window_search.h"

namespace zeltar {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // A relative HOME would change meaning with the working directory, so it is passed over for
    // the password database.
    if (home != nullptr && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        // The entry's strings live in the local buffer; the returned std::string copies the path
        // before the buffer goes.
        return found->pw_dir;
    }
    return std::string();
}

}  // namespace

std::string LinuxSystemServices::ExecutablePath() {
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // A result that fills the buffer may have been cut.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return std::string();
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string LinuxSystemServices::AppDataFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return state;
    const std::string home = HomeFolder();
    // An empty home must stay empty, or the result would be "/.local/state" at the root.
    return home.empty() ? std::string() : home + "/.local/state";
}

bool LinuxSystemServices::PathExists(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    return stat(path.c_str(), &info) == 0;
}

bool LinuxSystemServices::IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes one level, open to the owner only; a missing parent or an existing folder gives false.
bool LinuxSystemServices::CreateFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }

std::string LinuxSystemServices::ReadProfileString(const std::string& path, const std::string& section,
                                                   const std::string& key, size_t maxChars) {
    return LookupProfileString(*this, path, section, key, maxChars);
}

std::unique_ptr<InputFile> LinuxSystemServices::OpenForRead(const std::string& path) {
    return OpenPosixInputFile(path);
}

std::unique_ptr<AppendFile> LinuxSystemServices::OpenForAppend(const std::string& path) {
    return OpenPosixAppendFile(path);
}

std::unique_ptr<AppendFile> LinuxSystemServices::CreateForWrite(const std::string& path) { return CreatePosixFile(path); }

std::unique_ptr<NamedLock> LinuxSystemServices::OpenNamedLock(const std::string& name) {
    return OpenFlockNamedLock(name);
}

LocalTime LinuxSystemServices::Now() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    LocalTime time;
    // tm_mon counts from 0, so January becomes 1.
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays within the field
    time.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return time;
}

bool LinuxSystemServices::TopLevelWindowExists(const std::string& title) {
    return searchDisplay_ != nullptr ? X11TopLevelWindowExistsOn(searchDisplay_, title) : X11TopLevelWindowExists(title);
}

std::unique_ptr<SystemServices> CreatePlatformSystemServices() { return std::make_unique<LinuxSystemServices>(); }

std::string PlatformEnvironmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // An unset variable reads the same as an empty one, as a std::string cannot be built from
    // null.
    return value != nullptr ? value : "";
}

}  // namespace zeltar
