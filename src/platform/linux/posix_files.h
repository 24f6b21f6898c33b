#pragma once
// Files for the core on POSIX systems: binary reads and exclusive appends.
#include <memory>
#include <string>

#include "base/system_services.h"

namespace zeltar {

// Opens a regular file for reading; null for a missing file or anything
// else that is not a regular file (a folder, a FIFO, a device, a socket).
std::unique_ptr<InputFile> OpenPosixInputFile(const std::string& path);

// Opens or creates a file for appending. The file is held with an exclusive
// advisory lock, so a second cooperating opener waits instead of mixing its
// bytes into ours. Null when the open fails, for a path that names anything
// but a regular file, and when another opener holds the file for longer than
// kBusyFileWaitMs.
std::unique_ptr<AppendFile> OpenPosixAppendFile(const std::string& path);

// Creates a file, or empties the one there, for writing. Not held, and not
// only a regular file: a trace may go to a pipe or a terminal.
std::unique_ptr<AppendFile> CreatePosixFile(const std::string& path);

}  // namespace zeltar
