#pragma once
// A window message on its way through a window's message map. A map is a
// table of entries, searched in order; the first entry for the message
// runs its handler. A handler that leaves `handled` false hands the message
// on to the window's default processing as well.
#include <windows.h>

#include <cstddef>

namespace zeltar::gui {

struct Message {
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool handled = true;
};

template <class Window>
struct MessageEntry {
    UINT message;
    void (Window::*handler)(Message&);
};

// A button's notification (WM_COMMAND with a code and a control id).
template <class Window>
struct CommandEntry {
    WORD code;
    WORD controlId;
    void (Window::*handler)();
};

// True when an entry took the message and no default processing is wanted.
template <class Window, size_t N>
bool RouteMessage(Window& window, const MessageEntry<Window> (&map)[N], Message& message) {
    for (const MessageEntry<Window>& entry : map) {
        if (entry.message != message.id) continue;
        message.handled = true;
        (window.*entry.handler)(message);
        return message.handled;
    }
    return false;
}

template <class Window, size_t N>
bool RouteCommand(Window& window, const CommandEntry<Window> (&map)[N], const Message& message) {
    if (message.id != WM_COMMAND) return false;
    for (const CommandEntry<Window>& entry : map) {
        if (entry.code == HIWORD(message.wParam) && entry.controlId == LOWORD(message.wParam)) {
            (window.*entry.handler)();
            return true;
        }
    }
    return false;
}

}  // namespace zeltar::gui
