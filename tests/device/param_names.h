#pragma once
// Readable names for parameterised cases whose parameters are texts or
// bytes: a test name may hold only letters, digits and underscores.
#include <cstdint>
#include <cstdio>
#include <string>

namespace zeltar::test {

// Letters and digits stay; any other byte becomes xHH; an empty text is "Empty".
inline std::string TestNameOf(const std::string& text) {
    if (text.empty()) return "Empty";
    std::string name;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            name += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "x%02X", c);
            name += hex;
        }
    }
    return name;
}

// A byte as two upper-case hex digits after a prefix, e.g. "Fill" and 0xFF give "FillFF".
inline std::string TestNameOf(const char* prefix, uint8_t value) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", value);
    return std::string(prefix) + hex;
}

}  // namespace zeltar::test
