#pragma once
// Files for the core on Windows, opened without sharing.
#include <memory>
#include <string>

#include "base/system_services.h"

namespace zeltar {

// Opens a file for reading in binary, not shared with other openers; null
// for a missing or locked file, a folder, a device or a pipe.
std::unique_ptr<InputFile> OpenWin32InputFile(const std::string& path);

// Opens or creates a file for appending, not shared with other openers, so
// that a writer that ignores the log lock waits to open instead of mixing
// its bytes into a line. Null when the open fails, for a device or a pipe,
// and when another opener holds the file for longer than kBusyFileWaitMs.
std::unique_ptr<AppendFile> OpenWin32AppendFile(const std::string& path);

// Creates a file, or empties the one there, for writing; others may read it.
std::unique_ptr<AppendFile> CreateWin32File(const std::string& path);

}  // namespace zeltar
