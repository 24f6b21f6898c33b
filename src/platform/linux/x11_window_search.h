#pragma once
// Looks for a top-level X11 window by its exact title.
#include <string>
#include <vector>

// Xlib's connection (Display), named without Xlib's header and its macros.
struct _XDisplay;

namespace zeltar {

struct XlibCalls;

// The most window ids asked for in a _NET_CLIENT_LIST property.
constexpr unsigned long kMaxClientListItems = 1UL << 20;

// The window ids of a _NET_CLIENT_LIST property as XGetWindowProperty hands
// it over: format 32, each item held in a long. Any client may set the
// property, so another format, no data or more items than were asked for
// are no list (false), and the search then takes the root's children.
bool ClientListWindows(int format, unsigned long items, const unsigned char* data, std::vector<unsigned long>& windows);

// The window manager's client list (_NET_CLIENT_LIST) when it keeps one,
// else the root window's children; each window's _NET_WM_NAME, else its
// WM_NAME. False when no display can be opened or libX11 (libX11.so.6,
// loaded on the first search) is not installed.
bool X11TopLevelWindowExists(const std::string& title);

// The same search through the given Xlib functions.
bool X11TopLevelWindowExists(const XlibCalls& xlib, const std::string& title);

// The same search on a connection that the caller holds open and uses from
// the calling thread only: a program with a window asks there rather than
// open a second connection. The caller's requests made before it are
// answered first, so that their errors reach the caller's own handler.
bool X11TopLevelWindowExistsOn(_XDisplay* display, const std::string& title);
bool X11TopLevelWindowExistsOn(const XlibCalls& xlib, _XDisplay* display, const std::string& title);

}  // namespace zeltar
