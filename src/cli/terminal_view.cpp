/*
 * Turns the view's calls into console lines and remembers the last screen, from which the run's
 * exit status is later derived. The screen number and the ended flag are atomics, so they can be
 * read from a thread other than the one that sets them.
 */
#include "cli/terminal_view.h"

#include <cstdio>

#include "skin/skin_files.h"

namespace zeltar {

const char* LabelCaption(ControlId id) {
    switch (id) {
        case ControlId::ConfiguredLabel: return "Configured firmware";
        case ControlId::DeviceLabel: return "Mouse firmware";
        case ControlId::FileLabel: return "Package firmware";
        default: return "Text";
    }
}

TerminalView::TerminalView(Console& console) : console_(console) {}

void TerminalView::BeginScreen(ScreenId screen) {
    lastScreen_ = ScreenNumber(screen);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", ScreenNumber(screen));
    console_.Line(std::string("[") + number + "] " + SkinSetName(ScreenNumber(screen)));
}

std::optional<ScreenId> TerminalView::LastScreen() const {
    // Loaded once, so that the test for 0 and the cast see the same screen.
    const int number = lastScreen_.load();
    if (number == 0) return std::nullopt;
    return static_cast<ScreenId>(number);
}

void TerminalView::SetLabelText(ControlId id, const std::string& text) {
    if (text.empty()) return;
    console_.Line(std::string("     ") + LabelCaption(id) + ": " + text);
}

void TerminalView::SetBarValue(int value) { console_.Progress(value); }

void TerminalView::PresentScreen(const ScreenModel& model) {
    const std::string& notice = model.notice.text;
    if (!notice.empty() && notice != lastNotice_) console_.Line(notice);
    // Stored even when empty, so that a notice that goes away and comes back is printed again.
    lastNotice_ = notice;
}

void TerminalView::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> closed) {
    console_.Line(caption + ": " + text);
    // Runs before ShowMessage returns. The test is needed because calling an empty std::function
    // throws.
    if (closed) closed();
}

void TerminalView::EndDialog() { ended_ = true; }

}  // namespace zeltar
