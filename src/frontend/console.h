#pragma once
// The terminal front end's output. Screens are printed on the UI thread,
// notes about the device search may come from the flash worker, so every
// write goes through one lock and a progress bar in the making is ended
// before any other line.
#include <mutex>
#include <ostream>
#include <string>

namespace zeltar {

class Console {
public:
    // isTerminal: out is an interactive terminal (a redrawn progress bar);
    // otherwise progress goes out as plain lines.
    Console(std::ostream& out, bool isTerminal);

    // One line; a line end is added.
    void Line(const std::string& text);
    // Text without a line end, flushed (a question waiting for its answer).
    void Prompt(const std::string& text);
    // The progress of the block writes, shown between 0 and 100 per cent.
    void Progress(int value);

private:
    void EndBarLocked();

    std::mutex mutex_;
    std::ostream& out_;
    bool isTerminal_;
    bool barOpen_ = false;
    int lastShown_ = -1;
};

// The bar drawn on a terminal for a value: "[#####-----] 50%", value held to 0..100.
std::string ProgressBarText(int value, int width);

}  // namespace zeltar
