#pragma once
// The screens on a terminal: each screen is printed by its skin set's name
// with the texts that its labels show (a label given no text prints
// nothing); the layout calls that only place images do nothing here.
#include <atomic>
#include <optional>
#include <string>

#include "base/view.h"
#include "frontend/console.h"

namespace zeltar {

class TerminalView : public View {
public:
    explicit TerminalView(Console& console);

    void BeginScreen(ScreenId screen) override;
    void SetBackground(int slot) override {}
    void MoveControl(ControlId id, int x, int y, int width, int height) override {}
    void ShowControl(ControlId id, bool visible) override {}
    void SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                         const SkinPiece& pressed) override {}
    void SetLabelSlice(ControlId id, const SkinPiece& slice) override {}
    void SetLabelSkinFont(ControlId id) override {}
    void SetLabelText(ControlId id, const std::string& text) override;
    void SetBarImages(const SkinPiece& background, const SkinPiece& fill) override {}
    void SetBarRange(int minimum, int maximum) override {}
    void SetBarValue(int value) override;
    // A notice is printed as a line of its own when it appears or changes;
    // one taken away prints nothing.
    void PresentScreen(const ScreenModel& model) override;
    // Printed; the search goes on without waiting for a key.
    void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> closed) override;
    void EndDialog() override;

    // The screen switched to last; none before the first.
    std::optional<ScreenId> LastScreen() const;
    // True once the run has been ended (the dialog's end on a terminal).
    bool Ended() const { return ended_.load(); }

private:
    Console& console_;
    std::atomic<int> lastScreen_{0};  // a ScreenId's number; 0 before the first screen
    std::atomic<bool> ended_{false};
    std::string lastNotice_;
};

// What a label's text is called on the terminal.
const char* LabelCaption(ControlId id);

}  // namespace zeltar
