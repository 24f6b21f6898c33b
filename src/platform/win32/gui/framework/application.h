#pragma once
// The application object: one per process, made by the program's entry.
// Run() calls InitInstance, which does the program's whole work (its modal
// dialog is the program's only message loop), then ExitInstance, whose
// result is the exit code.
#include <windows.h>

#include <string>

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

    // Names the profile key of the platform's settings. The program keeps
    // no settings, so nothing is ever read or written under it.
    void SetRegistryKey(const std::wstring& key) { registryKey_ = key; }

    DWORD restartManagerSupportFlags_ = 0;

private:
    std::wstring registryKey_;
};

}  // namespace zeltar::gui
