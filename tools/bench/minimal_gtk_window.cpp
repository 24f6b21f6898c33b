// The smallest window of the Linux window's kind, for scripts/bench: a GTK 4
// window of the skin's size, undecorated and fixed, with one drawing area
// that fills it. It stays until it is ended.
#include <gtk/gtk.h>

int main() {
    if (!gtk_init_check()) return 1;
    GtkWidget* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "minimal window");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 375, 175);
    gtk_drawing_area_set_draw_func(
        GTK_DRAWING_AREA(area),
        [](GtkDrawingArea*, cairo_t* cr, int, int, void*) {
            cairo_set_source_rgb(cr, 0.11, 0.13, 0.17);
            cairo_paint(cr);
        },
        nullptr, nullptr);
    gtk_window_set_child(GTK_WINDOW(window), area);
    gtk_window_present(GTK_WINDOW(window));
    for (;;) g_main_context_iteration(nullptr, TRUE);
}
