#include "platform/win32/gui/framework/application.h"

namespace zeltar::gui {

BOOL Application::InitInstance() {
    if (restartManagerSupportFlags_ & kRestartManagerSupportRestart) {
        // Restarted without arguments: a restart is a plain start.
        RegisterApplicationRestart(nullptr, 0);
    }
    return TRUE;
}

int Application::Run() {
    InitInstance();
    return ExitInstance();
}

}  // namespace zeltar::gui
