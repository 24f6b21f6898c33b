#include "platform/linux/gui/message_dialog.h"

namespace zeltar::gui {

namespace {
// About sixty characters a line: a long message wraps instead of running off a small screen.
constexpr int kLineCharacters = 60;
constexpr int kMargin = 18;
}  // namespace

void RunMessageDialog(GtkWindow* parent, const std::string& caption, const std::string& text) {
    GtkWidget* dialog = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    if (parent != nullptr) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    gtk_accessible_update_property(GTK_ACCESSIBLE(dialog), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, text.c_str(), -1);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, kMargin);
    gtk_widget_set_margin_start(column, kMargin);
    gtk_widget_set_margin_end(column, kMargin);
    gtk_widget_set_margin_top(column, kMargin);
    gtk_widget_set_margin_bottom(column, kMargin);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), kLineCharacters);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_box_append(GTK_BOX(column), label);
    GtkWidget* ok = gtk_button_new_with_label("OK");
    gtk_widget_set_halign(ok, GTK_ALIGN_CENTER);
    gtk_widget_set_size_request(ok, 80, -1);
    gtk_box_append(GTK_BOX(column), ok);
    gtk_window_set_child(GTK_WINDOW(dialog), column);
    gtk_window_set_default_widget(GTK_WINDOW(dialog), ok);

    bool closed = false;
    g_signal_connect_swapped(ok, "clicked", G_CALLBACK(gtk_window_close), dialog);
    g_signal_connect(dialog, "close-request", G_CALLBACK(+[](GtkWindow*, bool* done) -> gboolean {
                         *done = true;
                         return FALSE;
                     }),
                     &closed);
    gtk_window_present(GTK_WINDOW(dialog));
    gtk_widget_grab_focus(ok);
    while (!closed) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace zeltar::gui
