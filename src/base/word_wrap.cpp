/*
 * Fills each line greedily: a word joins the current line while the measured result still fits,
 * and otherwise starts the next one. Any run of whitespace, line breaks included, counts as one
 * gap.
 */
#include "base/word_wrap.h"

#include <sstream>

namespace zeltar {

std::vector<std::string> WrapWords(const std::string& text, int width,
                                   const std::function<int(const std::string&)>& widthOf) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + " " + word;
        // An empty line takes its word unmeasured, so no empty line is ever pushed.
        if (line.empty() || widthOf(longer) <= width) {
            line = longer;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace zeltar
