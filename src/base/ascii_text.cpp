/*
 * Compares, folds and trims plain ASCII text byte by byte, independent of the locale; bytes
 * outside A to Z stay as they are when folded.
 */
#include "base/ascii_text.h"

namespace zeltar {

namespace {

// A line feed is not a blank here, so Trim stops at one.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Folding never changes a length, so names of different sizes cannot match.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

std::string FoldedName(std::string name) {
    for (char& c : name) c = FoldCase(c);
    return name;
}

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace zeltar
