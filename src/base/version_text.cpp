#include "base/version_text.h"

namespace zeltar {

// Built from integer parts, so that no value depends on how a binary
// fraction of V / 100 happens to round.
std::string VersionText(uint16_t version) {
    const unsigned whole = version / 100u;
    const unsigned hundredths = version % 100u;
    std::string text = std::to_string(whole);
    text += '.';
    text += static_cast<char>('0' + hundredths / 10u);
    text += static_cast<char>('0' + hundredths % 10u);
    return text;
}

}  // namespace zeltar
