#include "platform/linux/x11_window_search.h"

// The build defines ZELTAR_HAVE_X11 for the platform's users; the header
// test covers this library's own compilation.
#if defined(ZELTAR_HAVE_X11) || __has_include(<X11/Xlib.h>)

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <mutex>
#include <vector>

#include "log/utf8_text.h"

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

// The raw bytes of a property of the given type, or nothing.
bool ReadProperty(Display* display, Window window, Atom property, Atom type, std::vector<unsigned char>& bytes,
                  unsigned long& items) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &actualType,
                                          &actualFormat, &items, &remaining, &data);
    if (status != Success || data == nullptr || actualType != type) {
        if (data != nullptr) XFree(data);
        return false;
    }
    const size_t unit = actualFormat == 32 ? sizeof(long) : static_cast<size_t>(actualFormat / 8);
    bytes.assign(data, data + items * unit);
    XFree(data);
    return true;
}

std::vector<Window> TopLevelWindows(Display* display) {
    const Window root = DefaultRootWindow(display);
    std::vector<unsigned char> bytes;
    unsigned long items = 0;
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    if (ReadProperty(display, root, clientList, XA_WINDOW, bytes, items)) {
        const auto* ids = reinterpret_cast<const Window*>(bytes.data());
        return std::vector<Window>(ids, ids + items);
    }
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
        windows.assign(children, children + count);
    }
    if (children != nullptr) XFree(children);
    return windows;
}

bool HasTitle(Display* display, Window window, const std::string& title) {
    std::vector<unsigned char> bytes;
    unsigned long items = 0;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (ReadProperty(display, window, netName, utf8, bytes, items)) {
        return std::string(bytes.begin(), bytes.end()) == title;
    }
    // WM_NAME of type STRING is Latin-1 text.
    if (ReadProperty(display, window, XA_WM_NAME, XA_STRING, bytes, items)) {
        return Latin1ToUtf8(std::string(bytes.begin(), bytes.end())) == title;
    }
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
