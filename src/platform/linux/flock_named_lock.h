#pragma once
// The named lock on POSIX systems: an exclusive flock on a lock file named
// after the lock in the user's runtime folder. The kernel drops a flock when
// its holder dies, so a crashed writer never leaves the lock taken.
#include <memory>
#include <string>

#include "base/system_services.h"

namespace zeltar {

// The lock file for name: $XDG_RUNTIME_DIR/<name>.lock, or, without a
// runtime folder, <temp>/<name>.<uid>.lock so that users of a shared temp
// folder do not share (or block) each other's lock.
std::string NamedLockFilePath(const std::string& name);

// Opens or creates the lock file at path for reading and writing; -1 when it
// cannot be had safely: a link, another user's file, not a regular file (a
// FIFO there is refused without waiting).
int OpenOwnLockFile(const std::string& path);

// Null when the lock file cannot be opened safely (a link, another user's
// file, not a regular file).
std::unique_ptr<NamedLock> OpenFlockNamedLock(const std::string& name);

}  // namespace zeltar
