/*
 * All UTF-8 reading here goes through one strict decoder and all UTF-8 writing through one
 * encoder; the conversions are loops around the two. The decoder moves forward even on failure, by
 * one byte, so each loop over UTF-8 ends. The encoder replaces values that are no character, so
 * its output stays valid.
 */
#include "base/utf8_text.h"

namespace zeltar {

namespace {
constexpr uint32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
}  // namespace

// pos must be below text.size(), since the first byte is read unchecked.
bool DecodeUtf8(const std::string& text, size_t& pos, uint32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 0;
    uint32_t value = 0;
    // The lowest value that needs this length: C0 80 would decode to 0, below 0x80, and is refused
    // as overlong.
    uint32_t smallest = 0;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    }
    // A zero length marks a byte that cannot lead; a sequence cut off by the end of the text fails
    // here, before the loop could read past it.
    bool valid = length != 0 && pos + length <= text.size();
    for (size_t i = 1; valid && i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        valid = IsContinuation(next);
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    valid = valid && value >= smallest && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    // Only the lead is consumed, so that the bytes after it get their own try: E2 82 41 gives E2,
    // then 82, then a valid 'A'.
    if (!valid) {
        cp = lead;
        ++pos;
        return false;
    }
    cp = value;
    pos += length;
    return true;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string RepairUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        uint32_t cp = 0;
        // The result can be ignored: on failure cp holds the byte itself, which is then encoded as
        // a Latin-1 character, so FF becomes C3 BF.
        DecodeUtf8(bytes, pos, cp);
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string Utf8ToLatin1(const std::string& utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        uint32_t cp = 0;
        const bool valid = DecodeUtf8(utf8, pos, cp);
        bytes += (valid && cp <= 0xFF) ? static_cast<char>(cp) : '?';
    }
    return bytes;
}

std::string Utf16LeToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    const size_t units = bytes.size() / 2;
    auto unitAt = [&bytes](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8);
    };
    for (size_t i = 0; i < units; ++i) {
        const uint32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const uint32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits of the offset above 0x10000: D83D DE00 gives 0x10000
                // + 0xF400 + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, unit);  // a lone surrogate turns into U+FFFD here
    }
    return out;
}

}  // namespace zeltar
