#pragma once
// The application object: one per process, made by the program's entry.
// Run() calls InitInstance, which does the program's whole work (its modal
// dialog is the program's only message loop), then ExitInstance, whose
// result is the exit code.
#include <windows.h>

namespace zeltar::gui {

// The system restarts the program after a crash or an update; no recovery.
constexpr DWORD kRestartManagerSupportRestart = 1;

class Application {
public:
    Application() = default;
    virtual ~Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    int Run();

protected:
    // The base registers the program for restart when the flags ask for it.
    virtual BOOL InitInstance();
    virtual int ExitInstance() { return 0; }

    DWORD restartManagerSupportFlags_ = 0;
};

}  // namespace zeltar::gui
