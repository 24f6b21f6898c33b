#include "platform/linux/gui/running_instance.h"

#include <utility>

#include "platform/linux/gui/gtk_updater_window.h"
#include "platform/linux/gui/message_dialog.h"

namespace zeltar::gui {

namespace {
// The desktop entry's name, which the bus name and Wayland's application id share.
constexpr const char* kApplicationId = "com.varnel.ZeltarUpdater";
// What the second start's dialog says (standard error names the running process).
constexpr const char* kAlreadyRunningText = "Another ZELTAR firmware updater is already running.";
}  // namespace

RunningInstance::RunningInstance(std::function<void()> onCalled)
    : application_(g_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS)), onCalled_(std::move(onCalled)) {
    g_signal_connect(application_, "activate", G_CALLBACK(+[](GApplication*, RunningInstance* self) {
                         self->onCalled_();
                     }),
                     this);
    // Without a session bus nobody can call: the lock still keeps a second start out.
    g_application_register(application_, nullptr, nullptr);
}

RunningInstance::~RunningInstance() { g_object_unref(application_); }

void CallRunningInstance() {
    GApplication* application = g_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS);
    if (g_application_register(application, nullptr, nullptr) && g_application_get_is_remote(application)) {
        g_application_activate(application);
        if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        }
    }
    g_object_unref(application);
    // The program's only loop: it turns until the dialog has been closed.
    bool closed = false;
    ShowMessageDialog(nullptr, kWindowTitle, kAlreadyRunningText, [&closed] { closed = true; });
    while (!closed) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace zeltar::gui
