#pragma once
// One updater at a time: the first process takes a system-wide lock by
// name and holds it until it ends; the system releases it when its holder
// dies, however it dies. Each platform implements AcquireSingleInstance.
#include <memory>
#include <string>

namespace zeltar {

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

}  // namespace zeltar
