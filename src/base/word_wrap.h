#pragma once
// Breaks text into lines at its spaces so that each line fits a width, as
// measured by the caller's font; a word wider than the width stands alone.
#include <functional>
#include <string>
#include <vector>

namespace zeltar {

std::vector<std::string> WrapWords(const std::string& text, int width,
                                   const std::function<int(const std::string&)>& widthOf);

}  // namespace zeltar
