/*
 * Turns the calls of a View into data that a test can compare. Each override takes the one mutex,
 * updates the remembered state and adds its line through Record, so log and state change together;
 * PresentScreen adds a line only for a changed notice. Getters copy a value out under the same
 * mutex, so a test holds nothing that a worker can still change. The log can be cleared between
 * steps of a test, while the remembered state and the counts live as long as the view.
 */
#pragma once
// A View that records every call, in order, as a line of text, and keeps
// the state that the calls leave behind for each control. Thread-safe, so
// tests may read it while a worker runs.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/view.h"

namespace zeltar::test {

// The names become part of the recorded lines, so changing one changes what tests compare. The
// switch has no default; a value outside the listed ones falls through to "?".
inline const char* ControlName(ControlId id) {
    switch (id) {
        case ControlId::Close: return "Close";
        case ControlId::Ok: return "Ok";
        case ControlId::Cancel: return "Cancel";
        case ControlId::Progress: return "Progress";
        case ControlId::ConfiguredLabel: return "ConfiguredLabel";
        case ControlId::DeviceLabel: return "DeviceLabel";
        case ControlId::FileLabel: return "FileLabel";
    }
    return "?";
}

// Gives the slot, then the edges of the rectangle, not its size: slot 3 with left 10, top 20,
// right 110, bottom 45 becomes "3:10,20,110,45".
inline std::string PieceText(const SkinPiece& p) {
    return std::to_string(p.slot) + ":" + std::to_string(p.rect.left) + "," + std::to_string(p.rect.top) + "," +
           std::to_string(p.rect.right) + "," + std::to_string(p.rect.bottom);
}

// The defaults are also what Control() returns for a control that no call has touched.
struct ControlState {
    bool visible = false;
    int x = 0, y = 0, width = 0, height = 0;
    // Each setter replaces the whole list. The order is normal, hover, pressed for a button and
    // background, fill for the bar.
    std::vector<SkinPiece> images;  // a button's three, a label's slice, the bar's two
    // Once set it stays set, as no call of the view clears it.
    bool skinFont = false;
    std::string text;
};

class RecordingView : public View {
public:
    // Starting a screen resets no control: visibility, place, images and text carry over from the
    // screen before until a call changes them.
    void BeginScreen(ScreenId screen) override {
        std::lock_guard<std::mutex> lock(mutex_);
        screens_.push_back(ScreenNumber(screen));
        Record("begin " + std::to_string(ScreenNumber(screen)));
    }
    void SetBackground(int slot) override {
        std::lock_guard<std::mutex> lock(mutex_);
        background_ = slot;
        Record("background " + std::to_string(slot));
    }
    // Records position and then size, unlike the edges in PieceText: x 10, y 20, width 80, height
    // 24 for Ok gives "move Ok 10,20,80,24".
    void MoveControl(ControlId id, int x, int y, int width, int height) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ControlState& c = controls_[id];
        c.x = x, c.y = y, c.width = width, c.height = height;
        Record(std::string("move ") + ControlName(id) + " " + std::to_string(x) + "," + std::to_string(y) + "," +
               std::to_string(width) + "," + std::to_string(height));
    }
    void ShowControl(ControlId id, bool visible) override {
        std::lock_guard<std::mutex> lock(mutex_);
        controls_[id].visible = visible;
        Record(std::string(visible ? "show " : "hide ") + ControlName(id));
    }
    void SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                         const SkinPiece& pressed) override {
        std::lock_guard<std::mutex> lock(mutex_);
        controls_[id].images = {normal, hover, pressed};
        Record(std::string("images ") + ControlName(id) + " " + PieceText(normal) + " " + PieceText(hover) + " " +
               PieceText(pressed));
    }
    void SetLabelSlice(ControlId id, const SkinPiece& slice) override {
        std::lock_guard<std::mutex> lock(mutex_);
        controls_[id].images = {slice};
        Record(std::string("slice ") + ControlName(id) + " " + PieceText(slice));
    }
    void SetLabelSkinFont(ControlId id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        controls_[id].skinFont = true;
        Record(std::string("font ") + ControlName(id));
    }
    void SetLabelText(ControlId id, const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        controls_[id].text = text;
        Record(std::string("text ") + ControlName(id) + " " + text);
    }
    void SetBarImages(const SkinPiece& background, const SkinPiece& fill) override {
        std::lock_guard<std::mutex> lock(mutex_);
        controls_[ControlId::Progress].images = {background, fill};
        Record("barImages " + PieceText(background) + " " + PieceText(fill));
    }
    void SetBarRange(int minimum, int maximum) override {
        std::lock_guard<std::mutex> lock(mutex_);
        barMinimum_ = minimum, barMaximum_ = maximum;
        Record("barRange " + std::to_string(minimum) + "," + std::to_string(maximum));
    }
    // The value is kept as given, with no clamping to the range, and repeated values are each
    // added to the history.
    void SetBarValue(int value) override {
        std::lock_guard<std::mutex> lock(mutex_);
        barValue_ = value;
        barValues_.push_back(value);
        Record("barValue " + std::to_string(value));
    }
    // A notice that comes, goes, changes or moves is recorded.
    void PresentScreen(const ScreenModel& model) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool noticeChanged = model.notice.text != notice_.text || !(model.notice.area == notice_.area);
        // With both texts empty there is no notice to see, so a differing area alone adds no line.
        // A notice that goes away gives "notice " with nothing after it, and one that only moves
        // repeats its text.
        if (noticeChanged && !(model.notice.text.empty() && notice_.text.empty())) {
            Record("notice " + model.notice.text);
        }
        notice_ = model.notice;
        model_ = model;
        // Counts each presentation, also those that leave no line in the log.
        ++presented_;
    }
    // The user closes a message at once.
    void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> closed) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(caption + "|" + text);
            Record("message " + caption + "|" + text);
        }
        // Runs after the block above has released the mutex, since the callback may call this view
        // again and a std::mutex must not be locked twice by one thread.
        if (closed) closed();
    }
    void EndDialog() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++endDialogCount_;
        Record("endDialog");
    }

    std::vector<std::string> Calls() const { return Locked(calls_); }
    // Empties only the log; screens, messages, bar values, control states and counts stay.
    void ClearCalls() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }
    // The screens begun so far, in order.
    std::vector<int> Screens() const { return Locked(screens_); }
    // 0 means that no screen has begun yet.
    int LastScreen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return screens_.empty() ? 0 : screens_.back();
    }
    ControlState Control(ControlId id) const {
        std::lock_guard<std::mutex> lock(mutex_);
        // Uses find because operator[] would insert an entry and cannot be used on a const map.
        auto it = controls_.find(id);
        return it == controls_.end() ? ControlState{} : it->second;
    }
    int Background() const { return Locked(background_); }
    int BarValue() const { return Locked(barValue_); }
    int BarMinimum() const { return Locked(barMinimum_); }
    int BarMaximum() const { return Locked(barMaximum_); }
    std::vector<int> BarValues() const { return Locked(barValues_); }
    std::vector<std::string> Messages() const { return Locked(messages_); }
    int EndDialogCount() const { return Locked(endDialogCount_); }
    Notice CurrentNotice() const { return Locked(notice_); }
    // The model of the screen presented last, and how many were presented.
    ScreenModel Model() const { return Locked(model_); }
    int PresentedCount() const { return Locked(presented_); }

private:
    // The caller must already hold the mutex; locking here as well would lock it twice on one
    // thread.
    void Record(std::string line) { calls_.push_back(std::move(line)); }
    // Takes the member by reference, so that the copy is made after the lock is taken; a by-value
    // parameter would be copied before it. Two getter calls lock separately, so a worker may
    // change the state between them. Must not be called with the mutex held.
    template <typename T>
    T Locked(const T& value) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return value;
    }

    // Mutable so that the const getters can lock it. It guards all the members below.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<int> screens_;
    std::map<ControlId, ControlState> controls_;
    int background_ = 0;
    int barMinimum_ = 0, barMaximum_ = 100, barValue_ = 0;
    std::vector<int> barValues_;
    std::vector<std::string> messages_;
    int endDialogCount_ = 0;
    Notice notice_;
    ScreenModel model_;
    int presented_ = 0;
};

}  // namespace zeltar::test
