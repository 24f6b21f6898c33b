#pragma once
// Reading a whole file into memory: the INI files, sysfs attributes and
// packages are all read this way. The bytes are read up to the end,
// whatever size the file claims (sysfs attributes claim 4096), and
// a file larger than maxBytes is refused, so that a stray huge file never
// fills the memory. False when the file cannot be opened or read, or is
// larger; bytes is only changed by a successful read.
#include <cstdint>
#include <memory>
#include <string>

#include "base/system_services.h"

namespace zeltar {

// For files that may be as large as they are.
constexpr uint64_t kNoSizeLimit = UINT64_MAX;

bool ReadWholeFile(InputFile& file, std::string& bytes, uint64_t maxBytes);

// The file at path, opened through the system services.
bool ReadWholeFile(SystemServices& services, const std::string& path, std::string& bytes, uint64_t maxBytes);

// The file at path, opened with the standard library: for the tools and the
// platform code, which read without the services.
bool ReadWholeFile(const std::string& path, std::string& bytes, uint64_t maxBytes);

// The file at path opened the same way, to read as it goes; null when it
// cannot be opened.
std::unique_ptr<InputFile> OpenFileForRead(const std::string& path);

}  // namespace zeltar
