#include "platform/win32/gui/app/varnel_updater_app.h"

#include <commctrl.h>

#include "base/clock.h"
#include "platform/win32/gui/app/device_backend.h"
#include "base/folders.h"
#include "platform/win32/gui/app/varnel_updater_dlg.h"

namespace zeltar::gui {

CVarnelUpdaterApp::CVarnelUpdaterApp() { restartManagerSupportFlags_ = kRestartManagerSupportRestart; }

CVarnelUpdaterApp::~CVarnelUpdaterApp() = default;

BOOL CVarnelUpdaterApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplusStartupInput_, nullptr);

    Application::InitInstance();

    instanceMutex_ = AcquireSingleInstance(kSingleInstanceName);
    if (instanceMutex_ == nullptr) return FALSE;  // another instance runs: end silently

    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    SetRegistryKey(kProfileRegistryKey);

    RunMainDialog();
    return FALSE;
}

void CVarnelUpdaterApp::RunMainDialog() {
    system_ = CreatePlatformSystemServices();
    InstallSystem(system_.get());
    SleeperForRun exactWaits(CreatePlatformSleeper());

    DeviceBackend backend;
    std::wstring error;
    if (!CreateDeviceBackend(backend, error)) {
        MessageBoxW(nullptr, error.c_str(), L"ZELTARUpdater", MB_OK | MB_ICONERROR);
        return;
    }

    skins_ = std::make_unique<SkinSet>(codec_, GetProgramFolder(), '\\');
    WindowUiDispatcher dispatcher;
    {
        CVarnelUpdaterDlg dialog(*skins_, *backend.clock, dispatcher, *backend.hid);
        dialog.DoModal();
    }
}

int CVarnelUpdaterApp::ExitInstance() {
    skins_.reset();
    if (gdiplusToken_ != 0) Gdiplus::GdiplusShutdown(gdiplusToken_);
    instanceMutex_.reset();
    if (comInitialised_) CoUninitialize();
    return Application::ExitInstance();
}

}  // namespace zeltar::gui
