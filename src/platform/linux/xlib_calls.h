#pragma once
// The Xlib functions that the window search calls. The platform layer takes
// them from libX11 at run time (see x11_window_search.cpp), so that programs
// asking X nothing else, such as the terminal front end, start without it.
#include <X11/Xlib.h>

namespace zeltar {

struct XlibCalls {
    decltype(&XOpenDisplay) openDisplay;
    decltype(&XCloseDisplay) closeDisplay;
    decltype(&XSetErrorHandler) setErrorHandler;
    decltype(&XSync) sync;
    decltype(&XFree) free;
    decltype(&XInternAtom) internAtom;
    decltype(&XGetWindowProperty) getWindowProperty;
    decltype(&XQueryTree) queryTree;
};

}  // namespace zeltar
