#pragma once
// When a search for the mouse fails because the user may not open it, the
// user is told why and how to fix it once, instead of only "not found".
#include <mutex>
#include <string>

#include "frontend/console.h"
#include "device/hid_platform.h"

namespace zeltar {

class AccessNotice {
public:
    // help: the platform's words on how to get permission.
    AccessNotice(Console& console, const HidPlatform& platform, std::string help);
    // Called after every search (any thread).
    void AfterFind(bool found);

private:
    Console& console_;
    const HidPlatform& platform_;
    std::string help_;
    std::once_flag told_;
};

}  // namespace zeltar
