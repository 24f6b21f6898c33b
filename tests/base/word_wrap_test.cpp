// Lines broken at spaces to fit a width; here each character is 1 wide.
#include <gtest/gtest.h>

#include "base/word_wrap.h"

namespace zeltar {
namespace {

// WrapWords is handed its measure as a function. Counting bytes makes each width below a plain
// count of characters, which holds because the texts are ASCII.
int Characters(const std::string& text) { return static_cast<int>(text.size()); }

TEST(WrapWords, BreaksAtSpacesToFitTheWidth) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // The first line of the second case is exactly 34 characters, so a line as wide as the limit
    // still fits. A run of spaces counts as one break.
    const Case cases[] = {
        {"Closing when the update has finished.", 40, {"Closing when the update has finished."}},
        {"after the update the mouse reports firmware 3.07, expected 3.08", 34,
         {"after the update the mouse reports", "firmware 3.07, expected 3.08"}},
        {"one  two   three", 7, {"one two", "three"}},
        {"a unbreakable-word b", 5, {"a", "unbreakable-word", "b"}},
        {"", 10, {}},
        {"   ", 10, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapWords(c.text, c.width, Characters), c.lines) << c.text;
}

}  // namespace
}  // namespace zeltar
