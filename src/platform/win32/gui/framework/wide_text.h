#pragma once
// The core's text is UTF-8; the Windows API's is UTF-16.
#include <string>

namespace zeltar::gui {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

}  // namespace zeltar::gui
