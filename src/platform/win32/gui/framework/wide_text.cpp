/*
 * Converts text between UTF-8 and UTF-16 by calling the Windows conversion twice, first to measure
 * and then to fill.
 */
#include "framework/wide_text.h"

#include <windows.h>

namespace zeltar::gui {

std::wstring Widen(const std::string& utf8) {
    // The conversion calls fail on a length of 0, so empty text returns early.
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    // Given an explicit length, the count includes no terminating null.
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (count <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], count);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return std::string();
    std::string utf8(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, &utf8[0], count, nullptr, nullptr);
    return utf8;
}

}  // namespace zeltar::gui
