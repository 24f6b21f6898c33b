#pragma once
// One updater at a time: the first process takes a lock by name and holds
// it until it ends; the system releases it when its holder dies, however it
// dies. The lock belongs to the user (Windows: the logon session), so that
// no other user can take it first. Each platform implements the functions
// below.
#include <memory>
#include <string>

namespace zeltar {

// Misspelt on purpose: it is the name that other programs look for.
constexpr const char* kSingleInstanceName = "ZELTAR_Firmware_Upadter";

// Holding one means this process is the running instance.
class SingleInstanceLock {
public:
    virtual ~SingleInstanceLock() = default;
};

// The lock, or null when another process holds it. A lock that the system
// cannot provide for another reason does not stop the program: the result
// is then a lock that holds nothing.
std::unique_ptr<SingleInstanceLock> AcquireSingleInstance(const std::string& name);

// The refusal for a run that found the lock held, saying what holds it as far
// as the system tells (on Linux the holder's process number), e.g. "another
// ZELTAR firmware updater of this user is already running (process 4242)".
std::string DescribeRunningInstance(const std::string& name);

}  // namespace zeltar
