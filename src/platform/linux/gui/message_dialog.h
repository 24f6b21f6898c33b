#pragma once
// The program's messages as GTK dialogs: modal to the window, the caption
// as title, the text wrapped to a readable width, one OK button, and the
// role of an alert dialog for screen readers.
#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace zeltar::gui {

// Shows the message and returns at once; closed (when given) runs on the
// UI thread once the user has closed the message (OK, Enter, Escape or
// the desktop's close). parent may be unshown or null.
void ShowMessageDialog(GtkWindow* parent, const std::string& caption, const std::string& text,
                       std::function<void()> closed);

}  // namespace zeltar::gui
