#include "platform/linux/gui/x11_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace zeltar::x11 {

namespace {

constexpr long kMoveResizeMove = 8;           // _NET_WM_MOVERESIZE_MOVE
constexpr long kSourceApplication = 1;        // a request from a normal program

Atom AtomOf(Display* display, const char* name) { return XInternAtom(display, name, False); }

// Xlib's default handler ends the program on any error; a window named by
// a property may be gone, which only means "no".
int errorsTrapped = 0;
int TrapError(Display*, XErrorEvent*) {
    ++errorsTrapped;
    return 0;
}

// The 32-bit items of a property, empty when it is missing or of another type.
std::vector<unsigned long> Items(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        actualType == type && format == 32 && data != nullptr) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr) XFree(data);
    return items;
}

}  // namespace

void SetWindowTitle(Display* display, Window window, const std::string& utf8) {
    // WM_NAME is Latin-1 by its definition; window managers of this century read _NET_WM_NAME.
    XStoreName(display, window, utf8.c_str());
    XChangeProperty(display, window, AtomOf(display, "_NET_WM_NAME"), AtomOf(display, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
}

void SetProgramProperties(Display* display, Window window, const char* name, const char* className,
                          const uint32_t* icon, size_t iconLength) {
    std::string nameText = name;
    std::string classText = className;
    XClassHint classHint{};
    classHint.res_name = nameText.data();
    classHint.res_class = classText.data();
    XSetClassHint(display, window, &classHint);

    // _NET_WM_PID counts only beside the machine the process runs on.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(host), static_cast<int>(std::string(host).size()));
    }
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, AtomOf(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);

    // Format 32 properties travel as longs in Xlib.
    if (icon != nullptr && iconLength > 0) {
        const std::vector<unsigned long> values(icon, icon + iconLength);
        XChangeProperty(display, window, AtomOf(display, "_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    }
}

bool WindowManagerMoves(Display* display, int screen) {
    const Window root = RootWindow(display, screen);
    const Atom check = AtomOf(display, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<unsigned long> fromRoot = Items(display, root, check, XA_WINDOW);
    if (fromRoot.empty()) return false;

    XSync(display, False);
    errorsTrapped = 0;
    XErrorHandler previous = XSetErrorHandler(TrapError);
    const std::vector<unsigned long> fromChild = Items(display, fromRoot[0], check, XA_WINDOW);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (errorsTrapped > 0 || fromChild.empty() || fromChild[0] != fromRoot[0]) return false;

    const Atom moveResize = AtomOf(display, "_NET_WM_MOVERESIZE");
    for (unsigned long supported : Items(display, root, AtomOf(display, "_NET_SUPPORTED"), XA_ATOM)) {
        if (supported == moveResize) return true;
    }
    return false;
}

void AskWindowManagerToMove(Display* display, int screen, Window window, int xRoot, int yRoot, unsigned button) {
    // The window manager takes the pointer over: the program lets its implicit grab go.
    XUngrabPointer(display, CurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = AtomOf(display, "_NET_WM_MOVERESIZE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = xRoot;
    event.xclient.data.l[1] = yRoot;
    event.xclient.data.l[2] = kMoveResizeMove;
    event.xclient.data.l[3] = static_cast<long>(button);
    event.xclient.data.l[4] = kSourceApplication;
    XSendEvent(display, RootWindow(display, screen), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

}  // namespace zeltar::x11
