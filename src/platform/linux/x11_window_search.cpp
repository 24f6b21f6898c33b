#include "platform/linux/x11_window_search.h"

// The build has X11's headers wherever the X window is built; without them
// the search answers "no window", as it does where no display is reachable.
#if __has_include(<X11/Xlib.h>)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "base/utf8_text.h"
#include "platform/linux/xlib_calls.h"

namespace zeltar {

namespace {

// A window may vanish between the listing and the question about its name;
// Xlib's default handler would then end the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class ScopedErrorHandler {
public:
    explicit ScopedErrorHandler(const XlibCalls& xlib) : xlib_(xlib), previous_(xlib.setErrorHandler(IgnoreXError)) {}
    ~ScopedErrorHandler() { xlib_.setErrorHandler(previous_); }
    ScopedErrorHandler(const ScopedErrorHandler&) = delete;
    ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

private:
    const XlibCalls& xlib_;
    XErrorHandler previous_;
};

// A property as XGetWindowProperty hands it over; frees Xlib's copy.
class PropertyReply {
public:
    PropertyReply(const XlibCalls& xlib, Display* display, Window window, Atom property, Atom type) : xlib_(xlib) {
        Atom actualType = None;
        unsigned long remaining = 0;
        // The client list's limit also bounds a title: 4 MiB of text.
        const int status = xlib.getWindowProperty(display, window, property, 0, static_cast<long>(kMaxClientListItems),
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
        if (data_ != nullptr) xlib_.free(data_);
        data_ = nullptr;
        format_ = 0;
        items_ = 0;
    }

    const XlibCalls& xlib_;
    int format_ = 0;
    unsigned long items_ = 0;
    unsigned char* data_ = nullptr;
};

std::vector<Window> TopLevelWindows(const XlibCalls& xlib, Display* display) {
    const Window root = DefaultRootWindow(display);
    const PropertyReply clientList(xlib, display, root, xlib.internAtom(display, "_NET_CLIENT_LIST", False),
                                   XA_WINDOW);
    std::vector<Window> windows;
    if (ClientListWindows(clientList.Format(), clientList.Items(), clientList.Data(), windows)) return windows;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (xlib.queryTree(display, root, &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
        windows.assign(children, children + count);
    }
    if (children != nullptr) xlib.free(children);
    return windows;
}

bool HasTitle(const XlibCalls& xlib, Display* display, Window window, const std::string& title) {
    std::string text;
    const Atom netName = xlib.internAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = xlib.internAtom(display, "UTF8_STRING", False);
    if (PropertyReply(xlib, display, window, netName, utf8).Text(text)) return text == title;
    // WM_NAME of type STRING is Latin-1 text.
    if (PropertyReply(xlib, display, window, XA_WM_NAME, XA_STRING).Text(text)) return Latin1ToUtf8(text) == title;
    return false;
}

template <typename Function>
bool Load(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// libX11's functions, loaded once for the process and kept; null when the
// library or one of its functions is missing.
const XlibCalls* LoadedXlib() {
    static const XlibCalls* const loaded = []() -> const XlibCalls* {
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        static XlibCalls xlib{};
        const bool complete = Load(library, "XOpenDisplay", xlib.openDisplay) &&
                              Load(library, "XCloseDisplay", xlib.closeDisplay) &&
                              Load(library, "XSetErrorHandler", xlib.setErrorHandler) &&
                              Load(library, "XSync", xlib.sync) && Load(library, "XFree", xlib.free) &&
                              Load(library, "XInternAtom", xlib.internAtom) &&
                              Load(library, "XGetWindowProperty", xlib.getWindowProperty) &&
                              Load(library, "XQueryTree", xlib.queryTree);
        if (complete) return &xlib;
        dlclose(library);
        return nullptr;
    }();
    return loaded;
}

// The error handler is process-wide: one search at a time.
std::mutex searchGate;

bool SearchOn(const XlibCalls& xlib, Display* display, const std::string& title) {
    ScopedErrorHandler ignoreErrors(xlib);
    bool found = false;
    for (Window window : TopLevelWindows(xlib, display)) {
        if (HasTitle(xlib, display, window, title)) {
            found = true;
            break;
        }
    }
    xlib.sync(display, False);  // deliver pending errors to our handler
    return found;
}

}  // namespace

bool X11TopLevelWindowExists(const XlibCalls& xlib, const std::string& title) {
    std::lock_guard<std::mutex> lock(searchGate);
    Display* display = xlib.openDisplay(nullptr);
    if (display == nullptr) return false;
    const bool found = SearchOn(xlib, display, title);
    xlib.closeDisplay(display);
    return found;
}

bool X11TopLevelWindowExistsOn(const XlibCalls& xlib, Display* display, const std::string& title) {
    if (display == nullptr) return false;
    std::lock_guard<std::mutex> lock(searchGate);
    xlib.sync(display, False);
    return SearchOn(xlib, display, title);
}

bool X11TopLevelWindowExists(const std::string& title) {
    const XlibCalls* xlib = LoadedXlib();
    return xlib != nullptr && X11TopLevelWindowExists(*xlib, title);
}

bool X11TopLevelWindowExistsOn(Display* display, const std::string& title) {
    const XlibCalls* xlib = LoadedXlib();
    return xlib != nullptr && X11TopLevelWindowExistsOn(*xlib, display, title);
}

}  // namespace zeltar

#else

namespace zeltar {

bool X11TopLevelWindowExists(const std::string&) { return false; }

bool X11TopLevelWindowExistsOn(_XDisplay*, const std::string&) { return false; }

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
