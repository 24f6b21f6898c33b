#pragma once
// The accessible object of a window's client area as the system makes it
// for the window's class, but with texts of the program's own: for a
// window whose words are painted, not written in its window text (which
// names the window elsewhere, as on the taskbar), for a button that says
// what pressing it does, and for a bar whose value the program gives.
#include <windows.h>

#include <string>

namespace zeltar::gui {

// What the object says of itself instead of the standard object's texts;
// an empty text leaves the standard one.
struct AccessibleTexts {
    std::wstring name;
    std::wstring description;
    std::wstring value;

    bool Empty() const { return name.empty() && description.empty() && value.empty(); }
};

// The answer to WM_GETOBJECT: for OBJID_CLIENT, when texts has any, the
// standard object of the window's client area with them; else, or when it
// cannot be made, 0 (the system's own answer).
LRESULT AccessibleObjectResult(HWND window, WPARAM flags, LPARAM objectId, const AccessibleTexts& texts);

}  // namespace zeltar::gui
