#pragma once
// Conversions between the core's UTF-8 text and the UTF-16 text of the
// Windows API. Invalid input becomes U+FFFD rather than an error.
#include <string>

namespace zeltar {

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

}  // namespace zeltar
