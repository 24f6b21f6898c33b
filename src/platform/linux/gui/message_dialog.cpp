#include "platform/linux/gui/message_dialog.h"

#include <utility>

namespace zeltar::gui {

namespace {
// About sixty characters a line: a long message wraps instead of running off a small screen.
constexpr int kLineCharacters = 60;
constexpr int kMargin = 18;

// Where the dialog keeps what runs once it has been closed.
constexpr const char* kClosedKey = "zeltar-closed";
}  // namespace

void ShowMessageDialog(GtkWindow* parent, const std::string& caption, const std::string& text,
                       std::function<void()> closed) {
    // An alert dialog for screen readers: a message that wants the user's answer.
    GtkWidget* dialog = GTK_WIDGET(g_object_new(GTK_TYPE_WINDOW, "accessible-role", GTK_ACCESSIBLE_ROLE_ALERT_DIALOG,
                                                nullptr));
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    if (parent != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    }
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

    g_signal_connect_swapped(ok, "clicked", G_CALLBACK(gtk_window_close), dialog);
    // Escape closes it as the desktop's close does.
    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect_swapped(keys, "key-pressed", G_CALLBACK(+[](GtkWindow* window, unsigned key) -> gboolean {
                                 if (key != GDK_KEY_Escape) return FALSE;
                                 gtk_window_close(window);
                                 return TRUE;
                             }),
                             dialog);
    gtk_widget_add_controller(dialog, keys);
    // The dialog goes with its close, which tells the caller once.
    g_object_set_data_full(G_OBJECT(dialog), kClosedKey, new std::function<void()>(std::move(closed)),
                           +[](void* task) { delete static_cast<std::function<void()>*>(task); });
    g_signal_connect(dialog, "close-request", G_CALLBACK(+[](GtkWindow* window, void*) -> gboolean {
                         auto* task = static_cast<std::function<void()>*>(g_object_get_data(G_OBJECT(window), kClosedKey));
                         if (std::function<void()> closed = std::exchange(*task, nullptr)) closed();
                         return FALSE;
                     }),
                     nullptr);
    gtk_window_present(GTK_WINDOW(dialog));
    gtk_widget_grab_focus(ok);
}

}  // namespace zeltar::gui
