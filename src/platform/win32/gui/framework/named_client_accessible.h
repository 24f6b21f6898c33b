#pragma once
// The accessible object of a window's client area as the system makes it
// for the window's class, but with a name of the program's own: for a
// window whose words are painted, not written in its window text (which
// names the window elsewhere, as on the taskbar).
#include <windows.h>

#include <string>

namespace zeltar::gui {

// The answer to WM_GETOBJECT for OBJID_CLIENT: the standard object of the
// window's client area named `name`; 0 (the system's own answer) when it
// cannot be made.
LRESULT NamedClientObjectResult(HWND window, WPARAM flags, const std::wstring& name);

}  // namespace zeltar::gui
