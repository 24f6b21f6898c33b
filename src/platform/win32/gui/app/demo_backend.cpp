// The demo's device: the simulated mouse, configured by a profile beside the
// program or named on the command line, with waits that a time scale may
// shorten:  ZELTARUpdaterDemo.exe [--profile FILE] [--time-scale FACTOR]
#include <windows.h>
#include <shellapi.h>

#include <cmath>
#include <cwchar>
#include <vector>

#include "platform/win32/gui/app/device_backend.h"
#include "base/folders.h"
#include "platform/win32/wide_text.h"
#include "sim/simulated_mouse.h"

namespace zeltar::gui {

namespace {

const char kDefaultProfileName[] = "simulated-mouse.ini";

struct DemoOptions {
    std::string profile;  // empty: the default profile beside the program
    double timeScale = 1.0;
};

std::vector<std::wstring> CommandLineArguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (list == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.emplace_back(list[i]);
    LocalFree(list);
    return arguments;
}

bool ParseDemoOptions(const std::vector<std::wstring>& arguments, DemoOptions& options, std::wstring& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& name = arguments[i];
        if (name != L"--profile" && name != L"--time-scale") {
            error = L"Unknown argument: " + name + L"\nUsage: ZELTARUpdaterDemo [--profile FILE] [--time-scale FACTOR]";
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = name + L" needs a value.";
            return false;
        }
        const std::wstring& value = arguments[++i];
        if (name == L"--profile") {
            options.profile = WideToUtf8(value);
            continue;
        }
        wchar_t* end = nullptr;
        const double scale = std::wcstod(value.c_str(), &end);
        if (end == value.c_str() || *end != L'\0' || !std::isfinite(scale) || scale <= 0) {
            error = L"--time-scale needs a positive number, not " + value + L".";
            return false;
        }
        options.timeScale = scale;
    }
    return true;
}

}  // namespace

bool CreateDeviceBackend(SystemServices& system, DeviceBackend& backend, std::wstring& error) {
    DemoOptions options;
    if (!ParseDemoOptions(CommandLineArguments(), options, error)) return false;

    SimProfile profile;
    std::string path = options.profile;
    if (path.empty()) path = GetProgramFolder(system) + "\\" + kDefaultProfileName;
    // Without a profile beside it the demo shows a mouse with the defaults.
    if (!options.profile.empty() || system.PathExists(path)) {
        std::string message;
        if (!LoadSimProfile(system, path, profile, message)) {
            error = L"The simulated mouse's profile cannot be used:\n" + Utf8ToWide(path) + L"\n" + Utf8ToWide(message);
            return false;
        }
    }
    backend.clock = std::make_unique<RealClock>(options.timeScale);
    backend.hid = std::make_unique<SimulatedMouse>(profile, *backend.clock);
    return true;
}

}  // namespace zeltar::gui
