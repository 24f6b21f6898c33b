#pragma once
// The application object: prepares the platform libraries, starts the
// run's session (the program folder, the mouse and its clock, the
// single-instance lock, the trace), runs the main dialog modally on it and
// tears down.
#include <memory>
#include <string>

#include "base/system_services.h"
#include "frontend/updater_session.h"
#include "platform/win32/gui/framework/application.h"
#include "platform/win32/gui/skin/gdiplus_codec.h"
#include "skin/skin_set.h"

namespace zeltar::gui {

class CVarnelUpdaterApp : public Application {
public:
    // The services must outlive the application object.
    explicit CVarnelUpdaterApp(SystemServices& system);
    ~CVarnelUpdaterApp() override;

protected:
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    // accessDeniedHelp: how a user gets the mouse on this platform (SessionHost).
    void RunMainDialog(UpdaterSession& session, const std::string& accessDeniedHelp);
    // Tells the user why the program ends, and ends it with code.
    void Refuse(int code, const std::string& message);

    SystemServices& system_;
    int exitCode_ = 0;
    ULONG_PTR gdiplusToken_ = 0;
    Gdiplus::GdiplusStartupInput gdiplusStartupInput_;
    bool comInitialised_ = false;
    GdiplusCodec codec_;
    // Released before GDI+ shuts down.
    std::unique_ptr<SkinSet> skins_;
};

}  // namespace zeltar::gui
