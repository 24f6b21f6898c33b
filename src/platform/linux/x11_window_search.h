#pragma once
// Looks for a top-level X11 window by its exact title.
#include <string>

namespace zeltar {

// The window manager's client list (_NET_CLIENT_LIST) when it keeps one,
// else the root window's children; each window's _NET_WM_NAME, else its
// WM_NAME. False when no display can be opened or X11 is not available.
bool X11TopLevelWindowExists(const std::string& title);

}  // namespace zeltar
