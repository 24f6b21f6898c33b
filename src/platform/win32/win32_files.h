#pragma once
// Files for the core on Windows, opened without sharing.
#include <memory>
#include <string>

#include "app/system_services.h"

namespace zeltar {

// Opens a file for reading in binary, not shared with other openers; null
// for a missing or locked file or a folder.
std::unique_ptr<InputFile> OpenWin32InputFile(const std::string& path);

// Opens or creates a file for appending, not shared with other openers, so
// that a writer that ignores the log lock fails to open instead of mixing
// its bytes into a line.
std::unique_ptr<AppendFile> OpenWin32AppendFile(const std::string& path);

}  // namespace zeltar
