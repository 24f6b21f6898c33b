#include "platform/linux/x11_window_search.h"

// The build defines ZELTAR_HAVE_X11 for the platform's users; the header
// test covers this library's own compilation.
#if defined(ZELTAR_HAVE_X11) || __has_include(<X11/Xlib.h>)

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <mutex>
#include <vector>

#include "base/utf8_text.h"

namespace zeltar {

namespace {

// A window may vanish between the listing and the question about its name;
// Xlib's default handler would then end the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class ScopedErrorHandler {
public:
    ScopedErrorHandler() : previous_(XSetErrorHandler(IgnoreXError)) {}
    ~ScopedErrorHandler() { XSetErrorHandler(previous_); }

private:
    XErrorHandler previous_;
};

// A property as XGetWindowProperty hands it over; frees Xlib's copy.
class PropertyReply {
public:
    PropertyReply(Display* display, Window window, Atom property, Atom type) {
        Atom actualType = None;
        unsigned long remaining = 0;
        // The client list's limit also bounds a title: 4 MiB of text.
        const int status = XGetWindowProperty(display, window, property, 0, static_cast<long>(kMaxClientListItems),
                                              False, type, &actualType, &format_, &items_, &remaining, &data_);
        if (status != Success || actualType != type) Drop();
    }
    ~PropertyReply() { Drop(); }
    PropertyReply(const PropertyReply&) = delete;
    PropertyReply& operator=(const PropertyReply&) = delete;

    int Format() const { return format_; }
    unsigned long Items() const { return items_; }
    const unsigned char* Data() const { return data_; }
    // Text properties are lists of 8-bit items; anything else is no text.
    bool Text(std::string& text) const {
        if (data_ == nullptr || format_ != 8) return false;
        text.assign(reinterpret_cast<const char*>(data_), items_);
        return true;
    }

private:
    void Drop() {
        if (data_ != nullptr) XFree(data_);
        data_ = nullptr;
        format_ = 0;
        items_ = 0;
    }

    int format_ = 0;
    unsigned long items_ = 0;
    unsigned char* data_ = nullptr;
};

std::vector<Window> TopLevelWindows(Display* display) {
    const Window root = DefaultRootWindow(display);
    const PropertyReply clientList(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW);
    std::vector<Window> windows;
    if (ClientListWindows(clientList.Format(), clientList.Items(), clientList.Data(), windows)) return windows;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
        windows.assign(children, children + count);
    }
    if (children != nullptr) XFree(children);
    return windows;
}

bool HasTitle(Display* display, Window window, const std::string& title) {
    std::string text;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (PropertyReply(display, window, netName, utf8).Text(text)) return text == title;
    // WM_NAME of type STRING is Latin-1 text.
    if (PropertyReply(display, window, XA_WM_NAME, XA_STRING).Text(text)) return Latin1ToUtf8(text) == title;
    return false;
}

}  // namespace

bool X11TopLevelWindowExists(const std::string& title) {
    // The error handler is process-wide: one search at a time.
    static std::mutex searchGate;
    std::lock_guard<std::mutex> lock(searchGate);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    bool found = false;
    {
        ScopedErrorHandler ignoreErrors;
        for (Window window : TopLevelWindows(display)) {
            if (HasTitle(display, window, title)) {
                found = true;
                break;
            }
        }
        XSync(display, False);  // deliver pending errors to our handler
    }
    XCloseDisplay(display);
    return found;
}

}  // namespace zeltar

#else

namespace zeltar {

bool X11TopLevelWindowExists(const std::string&) { return false; }

}  // namespace zeltar

#endif

namespace zeltar {

bool ClientListWindows(int format, unsigned long items, const unsigned char* data, std::vector<unsigned long>& windows) {
    if (format != 32 || data == nullptr || items > kMaxClientListItems) return false;
    const auto* ids = reinterpret_cast<const unsigned long*>(data);
    windows.assign(ids, ids + items);
    return true;
}

}  // namespace zeltar
