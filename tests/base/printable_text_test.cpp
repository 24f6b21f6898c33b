/*
 * Checks the text form that makes control characters and malformed UTF-8 visible as `\xNN` while
 * leaving readable text, backslashes included, as it is.
 */
#include "base/printable_text.h"

#include <gtest/gtest.h>

namespace zeltar {
namespace {

TEST(PrintableText, KeepsWhatPrintsAndEscapesTheRestByteByByte) {
    // The C1 literal is split before `31m` because a hex escape would otherwise swallow those
    // digits. U+009B is valid UTF-8 but a control character, so both its bytes are escaped.
    const struct {
        const char* name;
        std::string text;
        size_t maxBytes;
        std::string shown;
    } cases[] = {
        {"plain", "/home/user/ZELTAR_3.08.bin", std::string::npos, "/home/user/ZELTAR_3.08.bin"},
        {"letters beyond ASCII", "caf\xC3\xA9 \xE2\x82\xAC", std::string::npos, "caf\xC3\xA9 \xE2\x82\xAC"},
        {"escape sequence", "a\x1b[2Jb", std::string::npos, "a\\x1B[2Jb"},
        {"DEL, tab and line end", "\x7f\t\n", std::string::npos, "\\x7F\\x09\\x0A"},
        {"C1 control", "\xC2\x9B" "31m", std::string::npos, "\\xC2\\x9B31m"},
        {"no UTF-8", "a\xFF\xC3", std::string::npos, "a\\xFF\\xC3"},
        {"Windows path", "C:\\x\\y", std::string::npos, "C:\\x\\y"},
        {"NUL", std::string("a\0b", 3), std::string::npos, "a\\x00b"},
        {"cut", "abcdef", 4, "abcd..."},
        {"not cut at its length", "abcd", 4, "abcd"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableText(c.text, c.maxBytes), c.shown) << c.name;
}

}  // namespace
}  // namespace zeltar
