#include "platform/win32/gui/app/varnel_updater_app.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "base/clock.h"
#include "base/exit_codes.h"
#include "base/folders.h"
#include "platform/win32/gui/app/device_backend.h"
#include "platform/win32/gui/app/varnel_updater_dlg.h"
#include "platform/win32/gui/app/window_ui_dispatcher.h"
#include "platform/win32/wide_text.h"

namespace zeltar::gui {

namespace {

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (list == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(list[i]));
    LocalFree(list);
    return arguments;
}

// The running instance's window: the one with the title that no other
// window owns (its messages, which carry the title too, are owned by it).
BOOL CALLBACK FindUnownedTitled(HWND window, LPARAM found) {
    wchar_t title[64] = L"";
    GetWindowTextW(window, title, 64);
    if (lstrcmpW(title, kWindowTitle) != 0 || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The running instance's window, restored if minimised, before the others;
// while it shows a message, the message.
void BringRunningWindowForward() {
    HWND window = nullptr;
    EnumWindows(&FindUnownedTitled, reinterpret_cast<LPARAM>(&window));
    if (window == nullptr) return;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(GetLastActivePopup(window));
}

}  // namespace

CVarnelUpdaterApp::CVarnelUpdaterApp(SystemServices& system) : system_(system) {
    restartManagerSupportFlags_ = kRestartManagerSupportRestart;
}

CVarnelUpdaterApp::~CVarnelUpdaterApp() = default;

void CVarnelUpdaterApp::Refuse(int code, const std::string& message) {
    // Before a window exists, or after it has gone: nothing else to answer meanwhile.
    MessageBoxW(nullptr, Utf8ToWide(message).c_str(), kWindowTitle, MB_OK | MB_ICONERROR);
    exitCode_ = code;
}

BOOL CVarnelUpdaterApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplusStartupInput_, nullptr);

    Application::InitInstance();

    const ProgramSyntax& syntax = ThisProgramSyntax();
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(syntax, CommandLineArguments(), options, error)) {
        Refuse(kExitUsage, UsageErrorText(syntax, error));
        return FALSE;
    }
    DeviceChoice devices = ChooseDevices();
    SessionHost host = PlatformSessionHost(system_, devices.platformMouse);
    host.simulation = devices.simulation.get();
    UpdaterSession session(host);
    if (!session.Begin(options.session)) {
        if (session.Refusal().anotherInstance) {
            // Another instance runs: the user sees it instead of nothing.
            BringRunningWindowForward();
            exitCode_ = session.Refusal().code;
        } else {
            Refuse(session.Refusal().code, session.Refusal().message);
        }
        return FALSE;
    }
    // The window program has no console, and its log's lines are fixed: a
    // debugger or a debug-output viewer shows why the run has no trace.
    if (!session.Warning().empty()) {
        OutputDebugStringW(Utf8ToWide(std::string(syntax.name) + ": " + session.Warning() + "\n").c_str());
    }

    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

    RunMainDialog(session, host.accessDeniedHelp);
    const std::string traceProblem = session.End(exitCode_);
    if (!traceProblem.empty()) Refuse(exitCode_, traceProblem);
    // The skin's images go with the session's run, before GDI+ shuts down.
    skins_.reset();
    return FALSE;
}

void CVarnelUpdaterApp::RunMainDialog(UpdaterSession& session, const std::string& accessDeniedHelp) {
    // The run waits on its own thread: the platform's exact sleeper serves it.
    const std::unique_ptr<Sleeper> exactWaits = CreatePlatformSleeper();
    if (!session.Connect(exactWaits.get())) {
        Refuse(session.Refusal().code, session.Refusal().message);
        return;
    }
    const std::unique_ptr<WindowUiDispatcher> dispatcher = WindowUiDispatcher::Create();
    if (!dispatcher) {
        Refuse(kExitFailure, "The updater cannot start: the system gave it no window for its worker's messages.");
        return;
    }

    skins_ = std::make_unique<SkinSet>(codec_, GetProgramFolder(session.System()), '\\');
    // Every skin image is decoded now, before the window exists: decoded at
    // the first screen, they would hold the window's thread for a while.
    skins_->GetSkinImage(1);
    CVarnelUpdaterDlg dialog(*skins_, *dispatcher, session, accessDeniedHelp);
    dialog.DoModal();
}

int CVarnelUpdaterApp::ExitInstance() {
    skins_.reset();
    if (gdiplusToken_ != 0) Gdiplus::GdiplusShutdown(gdiplusToken_);
    if (comInitialised_) CoUninitialize();
    Application::ExitInstance();
    return exitCode_;
}

}  // namespace zeltar::gui
