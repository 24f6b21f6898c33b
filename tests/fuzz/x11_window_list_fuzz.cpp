// The X11 window search over any answers of the X server: the client list,
// the window tree and the window titles come from the fuzzer's bytes through
// an Xlib of this file's own. Each property is handed over in a buffer of
// exactly the size that Xlib allocates for it, so that reading past it (or
// reading it in the wrong format) is caught.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "platform/linux/x11_window_search.h"
#include "platform/linux/xlib_calls.h"

namespace {

using PrivateDisplay = std::remove_pointer_t<_XPrivDisplay>;

constexpr Window kRootWindow = 1;
// Property lists and window trees are kept short: their length, not their
// size, is what the search's code depends on.
constexpr unsigned long kMostItems = 64;

zeltar::fuzz::FuzzInput* answers = nullptr;
XErrorHandler errorHandler = nullptr;

struct FakeDisplay {
    PrivateDisplay display{};
    Screen screen{};
    FakeDisplay() {
        screen.root = kRootWindow;
        display.screens = &screen;
        display.default_screen = 0;
        display.nscreens = 1;
    }
};

// The atoms that the search asks for, each with a number of its own.
Atom AtomNamed(const char* name) {
    static const char* const kNames[] = {"_NET_CLIENT_LIST", "_NET_WM_NAME", "UTF8_STRING"};
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (std::strcmp(name, kNames[i]) == 0) return XA_LAST_PREDEFINED + 1 + i;
    }
    return None;
}

// The bytes that Xlib allocates for items of a format: longs for format 32,
// and one more byte for a terminating NUL.
size_t PropertyBytes(int format, unsigned long items) {
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    return unit * items + 1;
}

}  // namespace

extern "C" {

Display* XOpenDisplay(const char*) { return reinterpret_cast<Display*>(new FakeDisplay()); }

int XCloseDisplay(Display* display) {
    delete reinterpret_cast<FakeDisplay*>(display);
    return 0;
}

XErrorHandler XSetErrorHandler(XErrorHandler handler) {
    XErrorHandler previous = errorHandler;
    errorHandler = handler;
    return previous;
}

int XSync(Display*, Bool) { return 1; }

int XFree(void* data) {
    std::free(data);
    return 1;
}

Atom XInternAtom(Display*, const char* name, Bool) { return AtomNamed(name); }

int XGetWindowProperty(Display*, Window, Atom, long, long, Bool, Atom requestedType, Atom* actualType,
                       int* actualFormat, unsigned long* items, unsigned long* bytesAfter, unsigned char** data) {
    static const int kFormats[] = {8, 16, 32};
    const uint8_t shape = answers->Byte();
    *data = nullptr;
    *items = 0;
    *bytesAfter = 0;
    if (shape & 0x01) return BadWindow;  // the window has gone
    if (shape & 0x02) {                  // no such property
        *actualType = None;
        *actualFormat = 0;
        return Success;
    }
    *actualFormat = kFormats[(shape >> 2) % std::size(kFormats)];
    const unsigned long count = answers->Byte() % (kMostItems + 1);
    if (shape & 0x10) {  // a property of another type: Xlib hands over no data
        *actualType = requestedType + 1;
        *bytesAfter = count;
        return Success;
    }
    *actualType = requestedType;
    const size_t size = PropertyBytes(*actualFormat, count);
    *data = static_cast<unsigned char*>(std::malloc(size));
    answers->Fill(*data, size - 1);
    (*data)[size - 1] = 0;
    *items = count;
    return Success;
}

Status XQueryTree(Display*, Window, Window* root, Window* parent, Window** children, unsigned int* count) {
    *root = kRootWindow;
    *parent = None;
    *children = nullptr;
    *count = 0;
    const uint8_t shape = answers->Byte();
    if (shape & 0x01) return 0;
    *count = static_cast<unsigned int>(answers->Byte() % (kMostItems + 1));
    if (*count > 0) {
        *children = static_cast<Window*>(std::malloc(*count * sizeof(Window)));
        answers->Fill(reinterpret_cast<uint8_t*>(*children), *count * sizeof(Window));
    }
    return 1;
}

}  // extern "C"

const zeltar::XlibCalls kFakeXlib = {XOpenDisplay, XCloseDisplay,      XSetErrorHandler,   XSync,
                                     XFree,        XInternAtom,        XGetWindowProperty, XQueryTree};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zeltar::fuzz::FuzzInput input(data, size);
    answers = &input;
    zeltar::X11TopLevelWindowExists(kFakeXlib, "ZELTAR Software");
    answers = nullptr;
    return 0;
}
