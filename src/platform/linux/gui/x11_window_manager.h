#pragma once
// What the program tells the window manager about its windows, and the move
// it asks of it: names and class for task bars and menus, the process, the
// icon, and dragging a caption-less window by its background.
#include <X11/Xlib.h>

#include <cstdint>
#include <string>

namespace zeltar::x11 {

// WM_NAME and the UTF-8 _NET_WM_NAME.
void SetWindowTitle(Display* display, Window window, const std::string& utf8);

// WM_CLASS, _NET_WM_PID with WM_CLIENT_MACHINE, and _NET_WM_ICON from icon
// (each size as width, height, then ARGB pixels), so that a task bar can
// name the program, show its icon and end it.
void SetProgramProperties(Display* display, Window window, const char* name, const char* className,
                          const uint32_t* icon, size_t iconLength);

// True when a running window manager says it moves windows on request
// (_NET_SUPPORTING_WM_CHECK names a live window, _NET_SUPPORTED lists
// _NET_WM_MOVERESIZE).
bool WindowManagerMoves(Display* display, int screen);

// Hands a drag that started with button at (xRoot, yRoot) to the window
// manager, which then follows the pointer (snapping, monitors and all).
void AskWindowManagerToMove(Display* display, int screen, Window window, int xRoot, int yRoot, unsigned button);

}  // namespace zeltar::x11
