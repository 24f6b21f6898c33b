#pragma once
// Files for the core on POSIX systems: binary reads and exclusive appends.
#include <memory>
#include <string>

#include "app/system_services.h"

namespace zeltar {

// Opens a regular file for reading; null for a missing file or a folder.
std::unique_ptr<InputFile> OpenPosixInputFile(const std::string& path);

// Opens or creates a file for appending. The file is held with an exclusive
// advisory lock taken without waiting, so a second cooperating opener fails
// instead of mixing its bytes into ours; null when that or the open fails.
std::unique_ptr<AppendFile> OpenPosixAppendFile(const std::string& path);

}  // namespace zeltar
