#pragma once
// The package tool's commands and the file access they share.
#include <cstdint>
#include <string>
#include <vector>

#include "base/exit_codes.h"

namespace zeltar::fwpack {

// Exit codes (base/exit_codes.h): kExitSuccess done, kExitFailure the
// package or an input was refused, kExitUsage bad usage.

// Prints "zeltar-fwpack: <message>" on the error stream.
void Complain(const std::string& message);

bool ReadBinaryFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes beside path first and renames, so that a failure never leaves a
// half-written file under the name.
bool WriteBinaryFileWhole(const std::string& path, const std::vector<uint8_t>& bytes);

int RunBuild(const std::vector<std::string>& args);
int RunInfo(const std::vector<std::string>& args);

}  // namespace zeltar::fwpack
