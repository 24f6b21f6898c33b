/*
 * Builds, draws and runs a small modal message window directly on Xlib. ShowMessageBox creates a
 * MessageWindow, which measures the text, sizes and places itself and maps; it then turns its own
 * event loop until OnEvent reports that the message is closed. Events of other windows and waiting
 * work go to the caller's callbacks in the meantime. Leaving the function destroys the window.
 */
#include "platform/linux/gui/x11_message_box.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/linux/gui/x11_window_manager.h"

namespace zeltar::x11 {

namespace {

constexpr int kMargin = 16;
constexpr int kMinWidth = 220;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr uint32_t kFaceColour = 0xECECEC;
constexpr uint32_t kTextColour = 0x000000;
constexpr uint32_t kButtonColour = 0xFFFFFF;

// Splits at each newline and keeps empty lines: "a\n" gives "a" and "", and an empty text gives
// one empty line, so the window has at least one line of height.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// Owns the X window, its GC and its text canvas, but only refers to the screen and the font, which
// must outlive it.
class MessageWindow {
public:
    MessageWindow(const Screen24& screen, const TextFont& font, Window parent, const std::string& caption,
                  const std::string& text)
        : screen_(screen), display_(screen.display), font_(font), lines_(Lines(text)) {
        // Without a usable font the text is not drawn, but the layout still needs a line height to
        // place the button.
        lineHeight_ = font_.Usable() ? font_.Height() : 15;
        int textWidth = 0;
        for (const auto& line : lines_) textWidth = std::max(textWidth, font_.Width(line));
        width_ = std::max(kMinWidth, textWidth + 2 * kMargin);
        // Two lines of 15 pixels give 16 + 30 + 16 + 26 + 16 = 104; at the minimum width of 220
        // the button then starts at (70, 62).
        height_ = kMargin + lineHeight_ * static_cast<int>(lines_.size()) + kMargin + kButtonHeight + kMargin;
        button_ = {(width_ - kButtonWidth) / 2, height_ - kMargin - kButtonHeight};

        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen.screen), 0, 0,
                                      static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0, 0,
                                      PixelOf(screen, kFaceColour));
        SetWindowTitle(display_, window_, caption);
        XSetTransientForHint(display_, window_, parent);
        deleteAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        // Taking part in WM_DELETE_WINDOW makes the window manager send a ClientMessage on close,
        // instead of cutting the program's connection to the display.
        XSetWMProtocols(display_, window_, &deleteAtom_, 1);
        Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
        Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        // The type, like the title and the position, is set before the window is mapped, because
        // window managers read these when it first appears. Format 32 data is passed to Xlib as
        // longs, which is what an Atom is.
        XChangeProperty(display_, window_, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dialog), 1);
        PlaceOver(parent);
        // Exposures are selected before mapping, so that the first one, which draws the content,
        // is not missed.
        XSelectInput(display_, window_, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        text_ = std::make_unique<TextCanvas>(screen, window_);
        XMapRaised(display_, window_);
    }

    ~MessageWindow() {
        // The canvas draws on the window, so it goes before the window does.
        text_.reset();
        XFreeGC(display_, gc_);
        XDestroyWindow(display_, window_);
        // The caller may not touch the display for a while: without the flush the closed message
        // could stay on the screen.
        XFlush(display_);
    }

    Window Id() const { return window_; }

    // True when the event closes the message.
    bool OnEvent(XEvent& event) {
        switch (event.type) {
            case Expose:
                // The count tells how many exposures are still to follow; drawing at the last one
                // repaints once for the whole series.
                if (event.xexpose.count == 0) Draw();
                return false;
            case ButtonPress:
                // A click counts only when button 1 goes down and comes up on OK. Pressing
                // elsewhere clears the flag, and releasing outside leaves the message open.
                pressedOnButton_ = event.xbutton.button == Button1 && OnButton(event.xbutton.x, event.xbutton.y);
                return false;
            case ButtonRelease:
                return event.xbutton.button == Button1 && pressedOnButton_ && OnButton(event.xbutton.x, event.xbutton.y);
            case KeyPress: {
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
            }
            case ClientMessage:
                return static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom_;
            default:
                return false;
        }
    }

private:
    struct Point {
        int x;
        int y;
    };

    bool OnButton(int x, int y) const {
        return x >= button_.x && y >= button_.y && x < button_.x + kButtonWidth && y < button_.y + kButtonHeight;
    }

    // Centres the window over a viewable parent, else on the screen. The parent's origin is
    // translated to the root because a window manager may have put it inside a frame, where its
    // own x and y are relative. A parent at x 100 and 400 wide puts a 220 wide message at 100 + 90
    // = 190.
    void PlaceOver(Window parent) {
        int x = (DisplayWidth(display_, screen_.screen) - width_) / 2;
        int y = (DisplayHeight(display_, screen_.screen) - height_) / 2;
        XWindowAttributes attributes;
        Window child;
        int parentX = 0;
        int parentY = 0;
        if (parent != None && XGetWindowAttributes(display_, parent, &attributes) && attributes.map_state == IsViewable &&
            XTranslateCoordinates(display_, parent, attributes.root, 0, 0, &parentX, &parentY, &child)) {
            x = parentX + (attributes.width - width_) / 2;
            y = parentY + (attributes.height - height_) / 2;
        }
        XMoveWindow(display_, window_, x, y);
        XSizeHints hints{};
        hints.flags = PPosition | PMinSize | PMaxSize;
        hints.x = x;
        hints.y = y;
        // Equal minimum and maximum sizes ask the window manager to keep the size fixed, as the
        // layout is worked out only once.
        hints.min_width = hints.max_width = width_;
        hints.min_height = hints.max_height = height_;
        XSetWMNormalHints(display_, window_, &hints);
    }

    void Draw() {
        int baseline = kMargin + font_.Ascent();
        for (const auto& line : lines_) {
            text_->Draw(font_, kTextColour, kMargin, baseline, line);
            baseline += lineHeight_;
        }
        XSetForeground(display_, gc_, PixelOf(screen_, kButtonColour));
        XFillRectangle(display_, window_, gc_, button_.x, button_.y, kButtonWidth, kButtonHeight);
        XSetForeground(display_, gc_, PixelOf(screen_, kTextColour));
        // XDrawRectangle covers one pixel more than the width and height given, so one is taken
        // off to keep the outline on the filled area's edge.
        XDrawRectangle(display_, window_, gc_, button_.x, button_.y, kButtonWidth - 1, kButtonHeight - 1);
        const std::string ok = "OK";
        const int okBaseline = button_.y + (kButtonHeight - font_.Height()) / 2 + font_.Ascent();
        text_->Draw(font_, kTextColour, button_.x + (kButtonWidth - font_.Width(ok)) / 2, okBaseline, ok);
    }

    const Screen24& screen_;
    Display* display_;
    const TextFont& font_;
    std::vector<std::string> lines_;
    std::unique_ptr<TextCanvas> text_;
    int lineHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    Point button_{0, 0};
    Window window_ = None;
    GC gc_ = nullptr;
    Atom deleteAtom_ = None;
    bool pressedOnButton_ = false;
};

}  // namespace

void ShowMessageBox(const Screen24& screen, const TextFont& font, Window parent, const std::string& caption,
                    const std::string& text, const MessageBoxLoop& loop) {
    Display* display = screen.display;
    MessageWindow message(screen, font, parent, caption, text);
    for (;;) {
        if (loop.onIdle) loop.onIdle();
        // The queue is emptied before sleeping: events that Xlib has already read no longer make
        // the socket readable, and poll would sleep on them. XPending also sends the requests
        // still buffered, such as the drawing just made.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.xany.window == message.Id()) {
                if (message.OnEvent(event)) return;
            } else if (loop.onOtherWindow) {
                loop.onOtherWindow(event);
            }
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {loop.wakeFd, POLLIN, 0}};
        // Sleeps without a time limit until the server or wakeFd has something; a negative wakeFd
        // is left out. Nothing in this loop reads wakeFd, so while it stays readable poll returns
        // at once and onIdle runs again.
        poll(fds, loop.wakeFd >= 0 ? 2 : 1, -1);
    }
}

}  // namespace zeltar::x11
