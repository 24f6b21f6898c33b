/*
 * Compares the version read back from the mouse with the package's and words any difference, once
 * for printing after a prefix and once as a sentence of its own.
 */
#include "app/end_notice.h"

#include "base/version_text.h"

namespace zeltar {

std::string UnconfirmedUpdateText(int32_t reported, const FirmwareImage& package) {
    if (reported == package.fileFirmwareVersion) return {};
    const std::string what =
        reported < 0 ? std::string("no firmware version") : "firmware " + VersionText(static_cast<uint16_t>(reported));
    return "after the update the mouse reports " + what + ", expected " + package.fileVersionText;
}

std::string UnconfirmedUpdateNotice(int32_t reported, const FirmwareImage& package) {
    std::string text = UnconfirmedUpdateText(reported, package);
    // Holds for a lowercase ASCII letter, which the fixed opening "after" supplies.
    if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace zeltar
