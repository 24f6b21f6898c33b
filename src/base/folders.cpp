#include "base/folders.h"

namespace zeltar {

std::string GetProgramFolder(SystemServices& system) {
    const std::string exe = system.ExecutablePath();
    const size_t lastSeparator = exe.rfind(system.PathSeparator());
    if (lastSeparator == std::string::npos) return std::string();
    return exe.substr(0, lastSeparator);
}

std::string GetAppDataFolder(SystemServices& system) { return system.AppDataFolder(); }

void EnsureFolderChain(SystemServices& system, const std::string& path) {
    if (path.empty() || system.PathExists(path)) return;

    const char separator = system.PathSeparator();
    std::string folder = path;
    const size_t lastSeparator = folder.rfind(separator);
    const size_t lastDot = folder.rfind('.');
    const bool endsWithFileName =
        lastDot != std::string::npos && (lastSeparator == std::string::npos || lastDot > lastSeparator);
    if (endsWithFileName) {
        // A bare file name has no folder of its own to create.
        if (lastSeparator == std::string::npos) return;
        folder.erase(lastSeparator);
    }

    // Every prefix before a separator is a folder along the way; the empty
    // prefix in front of a rooted path names nothing.
    for (size_t at = folder.find(separator); at != std::string::npos; at = folder.find(separator, at + 1)) {
        const std::string prefix = folder.substr(0, at);
        if (!prefix.empty() && !system.PathExists(prefix)) system.CreateFolder(prefix);
    }
    if (!folder.empty()) system.CreateFolder(folder);
}

}  // namespace zeltar
