#pragma once
// When a search for the mouse fails because the user may not open it, the
// user is told why and how to fix it once, instead of only "not found".
#include <functional>
#include <mutex>
#include <string>

#include "device/hid_platform.h"

namespace zeltar {

// Shows one line to the user (any thread).
using NoteLine = std::function<void(const std::string& line)>;

class AccessNotice {
public:
    // tell: where the lines go (a terminal front end's Console);
    // help: the platform's words on how to get permission.
    AccessNotice(NoteLine tell, const HidPlatform& platform, std::string help);
    // Called after every search (any thread).
    void AfterFind(bool found);

private:
    NoteLine tell_;
    const HidPlatform& platform_;
    std::string help_;
    std::once_flag told_;
};

}  // namespace zeltar
