#pragma once
// The application object: prepares the platform libraries, refuses to run
// beside another instance, wires the device backend, its clock and the main
// dialog, runs the dialog modally and tears down.
#include <memory>

#include "app/single_instance.h"
#include "base/system_services.h"
#include "platform/win32/gui/framework/application.h"
#include "platform/win32/gui/skin/gdiplus_codec.h"
#include "skin/skin_set.h"

namespace zeltar::gui {

// The profile key of the platform's settings; nothing is written under it.
// The single-instance name's spelling, as other programs know it.
constexpr const wchar_t kProfileRegistryKey[] = L"ZELTAR_Firmware_Upadter";

class CVarnelUpdaterApp : public Application {
public:
    // The services must outlive the application object.
    explicit CVarnelUpdaterApp(SystemServices& system);
    ~CVarnelUpdaterApp() override;

protected:
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    void RunMainDialog();

    SystemServices& system_;
    ULONG_PTR gdiplusToken_ = 0;
    Gdiplus::GdiplusStartupInput gdiplusStartupInput_;
    std::unique_ptr<SingleInstanceLock> instanceMutex_;
    bool comInitialised_ = false;
    GdiplusCodec codec_;
    // Released before GDI+ shuts down.
    std::unique_ptr<SkinSet> skins_;
};

}  // namespace zeltar::gui
