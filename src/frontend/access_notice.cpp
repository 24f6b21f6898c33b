#include "frontend/access_notice.h"

#include <utility>

#include "app/not_permitted.h"

namespace zeltar {

AccessNotice::AccessNotice(NoteLine tell, const HidPlatform& platform, std::string help)
    : tell_(std::move(tell)), platform_(platform), help_(std::move(help)) {}

void AccessNotice::AfterFind(bool found) {
    if (found || !platform_.SawAccessDenied()) return;
    std::call_once(told_, [this] { tell_(NotPermittedText(platform_.DeniedInterfaces(), help_)); });
}

}  // namespace zeltar
