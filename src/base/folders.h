#pragma once
// The program folder (beside the executable: config.ini, the package, the
// skin folder) and the per-user data folder that holds the log.
#include <string>

#include "base/system_services.h"

namespace zeltar {

// The executable's full path cut before its last separator; empty text when
// the path has no separator. Never ends with a separator.
std::string GetProgramFolder(SystemServices& system);

// The per-user application-data folder; empty text when the system cannot say.
std::string GetAppDataFolder(SystemServices& system);

// Makes sure the folder named by path exists, creating each missing folder
// along it. A last component whose last full stop follows the last separator
// is taken to be a file name and is not created. Failures are ignored.
void EnsureFolderChain(SystemServices& system, const std::string& path);

}  // namespace zeltar
