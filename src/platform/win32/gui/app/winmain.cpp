// The program's entry: makes the platform's system services and the
// application object, which does the whole run with them.
#include <windows.h>

#include <memory>

#include "base/system_services.h"
#include "platform/win32/gui/app/varnel_updater_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::unique_ptr<zeltar::SystemServices> system = zeltar::CreatePlatformSystemServices();
    zeltar::gui::CVarnelUpdaterApp app(*system);
    return app.Run();
}
