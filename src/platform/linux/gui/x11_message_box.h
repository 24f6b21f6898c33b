#pragma once
// The program's own messages on X: a small window over the main window with
// the text and an OK button, closed by OK, Enter, Escape, space or the
// window manager's close. It is modal: input to the other windows is
// dropped while it is up, but they keep painting and the flash worker's
// handed-over calls keep running.
#include <X11/Xlib.h>

#include <functional>
#include <string>

#include "platform/linux/gui/x11_drawing.h"
#include "platform/linux/gui/x11_text.h"

namespace zeltar::x11 {

struct MessageBoxLoop {
    int wakeFd = -1;                              // polled beside the X connection
    std::function<void()> onIdle;                 // each turn: run handed-over tasks, repaint
    std::function<void(XEvent&)> onOtherWindow;   // events of other windows (exposures)
};

// Shows the UTF-8 caption and text, the text in font; returns when the user
// has closed the message.
void ShowMessageBox(const Screen24& screen, const TextFont& font, Window parent, const std::string& caption,
                    const std::string& text, const MessageBoxLoop& loop);

}  // namespace zeltar::x11
