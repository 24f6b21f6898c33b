/*
 * Turns UTF-8 text into one byte per decoded character: U+00E9 becomes byte E9, while U+20AC or
 * malformed input becomes '?'.
 */
#include "log/clog.h"
#include "base/utf8_text.h"

namespace zeltar {

std::string ToLogBytes(const std::string& utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        uint32_t cp = 0;
        const bool valid = DecodeUtf8(utf8, pos, cp);
        bytes += (valid && cp <= 0xFF) ? static_cast<char>(cp) : '?';
    }
    return bytes;
}

}  // namespace zeltar
