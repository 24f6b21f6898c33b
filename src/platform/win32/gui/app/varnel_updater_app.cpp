#include "platform/win32/gui/app/varnel_updater_app.h"

#include <commctrl.h>

#include "base/clock.h"
#include "base/folders.h"
#include "device/device_link.h"
#include "platform/win32/gui/app/device_backend.h"
#include "platform/win32/gui/app/varnel_updater_dlg.h"
#include "platform/win32/gui/app/window_ui_dispatcher.h"

namespace zeltar::gui {

namespace {

// The running instance's window, restored if minimised, before the others.
void BringRunningWindowForward() {
    HWND window = FindWindowW(nullptr, kWindowTitle);
    if (window == nullptr) return;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

}  // namespace

CVarnelUpdaterApp::CVarnelUpdaterApp(SystemServices& system) : system_(system) {
    restartManagerSupportFlags_ = kRestartManagerSupportRestart;
}

CVarnelUpdaterApp::~CVarnelUpdaterApp() = default;

BOOL CVarnelUpdaterApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplusStartupInput_, nullptr);

    Application::InitInstance();

    instanceMutex_ = AcquireSingleInstance(kSingleInstanceName);
    if (instanceMutex_ == nullptr) {
        // Another instance runs: the user sees it instead of nothing.
        BringRunningWindowForward();
        return FALSE;
    }

    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // Named as the platform's applications name theirs; the program keeps no settings under it.
    SetRegistryKey(kProfileRegistryKey);

    RunMainDialog();
    return FALSE;
}

void CVarnelUpdaterApp::RunMainDialog() {
    DeviceBackend backend;
    std::wstring error;
    if (!CreateDeviceBackend(system_, backend, error)) {
        MessageBoxW(nullptr, error.c_str(), kProgramTitle, MB_OK | MB_ICONERROR);
        return;
    }
    const std::unique_ptr<WindowUiDispatcher> dispatcher = WindowUiDispatcher::Create();
    if (!dispatcher) {
        MessageBoxW(nullptr, L"The updater cannot start: the system gave it no window for its worker's messages.",
                    kProgramTitle, MB_OK | MB_ICONERROR);
        return;
    }

    skins_ = std::make_unique<SkinSet>(codec_, GetProgramFolder(system_), '\\');
    {
        CVarnelUpdaterDlg dialog(*skins_, *backend.clock, *dispatcher, system_, *backend.hid);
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
