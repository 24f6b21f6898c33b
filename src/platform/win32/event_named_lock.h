#pragma once
// The named lock on Windows: a named auto-reset event, signalled while
// nobody holds the lock. Waking from the wait takes the lock.
#include <memory>
#include <string>

#include "base/system_services.h"

namespace zeltar {

// Opens the existing event, or creates it signalled; null on failure.
std::unique_ptr<NamedLock> OpenEventNamedLock(const std::string& name);

}  // namespace zeltar
