/*
 * Writes lines, prompts and progress to one stream under one mutex. On a terminal the bar is
 * redrawn in place and barOpen_ records that its line has no end yet, so Line and Prompt end it
 * before they write.
 */
#include "frontend/console.h"

#include <algorithm>

namespace zeltar {

namespace {
constexpr int kBarWidth = 40;

int Percent(int value) { return std::clamp(value, 0, 100); }
}  // namespace

std::string ProgressBarText(int value, int width) {
    int percent = Percent(value);
    // Rounds down, so the bar is full only at 100: with width 40, a value of 99 fills 39.
    int filled = percent * width / 100;
    std::string text = "[" + std::string(filled, '#') + std::string(width - filled, '-') + "] ";
    std::string number = std::to_string(percent);
    text += std::string(3 - number.size(), ' ') + number + "%";
    return text;
}

Console::Console(std::ostream& out, bool isTerminal) : out_(out), isTerminal_(isTerminal) {}

void Console::EndBarLocked() {
    if (barOpen_) {
        out_ << '\n';
        barOpen_ = false;
    }
}

void Console::Line(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    EndBarLocked();
    out_ << text << '\n';
    out_.flush();
}

void Console::Prompt(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    EndBarLocked();
    out_ << text;
    out_.flush();
}

void Console::Progress(int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    int percent = Percent(value);
    if (isTerminal_) {
        out_ << "\rWriting " << ProgressBarText(value, kBarWidth);
        barOpen_ = true;
    } else if (percent != lastShown_) {
        // Plain lines for logs and pipes: one per new percentage.
        out_ << "Writing: " << percent << "%\n";
    }
    // Starts at -1, which no clamped value equals, so even a first 0 gets its line.
    lastShown_ = percent;
    out_.flush();
}

}  // namespace zeltar
