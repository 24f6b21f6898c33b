#pragma once
// The program's messages as GTK dialogs: modal to the window, the caption
// as title, the text wrapped to a readable width, one OK button.
#include <gtk/gtk.h>

#include <string>

namespace zeltar::gui {

// Shows the message and returns once the user has closed it. The main
// context keeps turning meanwhile, so the window keeps painting and the
// flash worker's handed-over calls keep running. parent may be unshown.
void RunMessageDialog(GtkWindow* parent, const std::string& caption, const std::string& text);

}  // namespace zeltar::gui
