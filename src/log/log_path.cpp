#include "base/folders.h"
#include "log/clog.h"

namespace zeltar {

std::string GetLogFilePath(SystemServices& system) {
    const std::string appData = GetAppDataFolder(system);
    // Without the user's data folder the path would name a folder at the
    // root of the drive; the log is then off and its lines are skipped.
    if (appData.empty()) return std::string();

    std::string path = appData;
    for (const char* component : {"Varnel", "ZELTAR", "Log", "ZELTARLog.log"}) {
        path += system.PathSeparator();
        path += component;
    }
    EnsureFolderChain(system, path);
    return path;
}

}  // namespace zeltar
