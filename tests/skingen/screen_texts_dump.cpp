// Prints the program's table of screen texts, one record a line with its
// fields parted by tabs and a newline inside a field written as \n, for
// check_screen_texts.py to hold against the skin's description.
#include <cstdio>
#include <string>
#include <string_view>

#include "skin/screen_texts.h"

namespace {

std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

int main() {
    using zeltar::ControlId;
    struct Label {
        ControlId id;
        const char* name;
    };
    const Label labels[] = {{ControlId::ConfiguredLabel, "package"},
                            {ControlId::DeviceLabel, "mouse"},
                            {ControlId::FileLabel, "file"}};
    for (zeltar::ScreenId screen : zeltar::kAllScreens) {
        const int number = zeltar::ScreenNumber(screen);
        const zeltar::ScreenWording wording = zeltar::ScreenWordingOf(screen);
        std::printf("wording\t%02d\t%s\t%s\n", number, Escaped(wording.headline).c_str(),
                    Escaped(wording.explanation).c_str());
        for (const Label& label : labels) {
            std::printf("caption\t%02d\t%s\t%s\n", number, label.name,
                        std::string(zeltar::LabelCaption(screen, label.id)).c_str());
        }
    }
    return 0;
}
