/*
 * Turns a failed search into two lines of advice when the platform saw a denied open; call_once
 * holds this to once per object across threads.
 */
#include "frontend/access_notice.h"

#include <utility>

namespace zeltar {

AccessNotice::AccessNotice(NoteLine tell, const HidPlatform& platform, std::string help)
    : tell_(std::move(tell)), platform_(platform), help_(std::move(help)) {}

void AccessNotice::AfterFind(bool found) {
    if (found || !platform_.SawAccessDenied()) return;
    std::call_once(told_, [this] {
        tell_("The mouse is connected, but this user may not open it.");
        tell_(help_);
    });
}

}  // namespace zeltar
