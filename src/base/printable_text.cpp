/*
 * Walks the text one decoded character at a time, copying the bytes of those that print and
 * escaping the bytes of the rest.
 */
#include "base/printable_text.h"

#include "base/utf8_text.h"

namespace zeltar {

namespace {

bool Prints(uint32_t cp) { return (cp >= 0x20 && cp < 0x7F) || cp >= 0xA0; }

void AppendEscaped(std::string& out, const std::string& bytes) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0xF];
    }
}

}  // namespace

std::string PrintableText(const std::string& text, size_t maxBytes) {
    // The cut counts bytes, so it can split a character: "é" (C3 A9) with maxBytes 1 fails to
    // decode and comes out as \xC3 followed by the dots.
    const std::string shown = text.substr(0, maxBytes);
    std::string out;
    for (size_t pos = 0; pos < shown.size();) {
        const size_t start = pos;
        uint32_t cp = 0;
        const bool valid = DecodeUtf8(shown, pos, cp);
        const std::string bytes = shown.substr(start, pos - start);
        if (valid && Prints(cp)) {
            out += bytes;
        } else {
            AppendEscaped(out, bytes);
        }
    }
    if (shown.size() < text.size()) out += "...";
    return out;
}

}  // namespace zeltar
