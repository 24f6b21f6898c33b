// The demo's device: the simulated mouse, configured by a profile beside the
// program or named on the command line, running faster by a time scale:
//   ZELTARUpdaterDemo.exe [--simulate PROFILE] [--time-scale N]
// The options are the other front ends' (frontend/front_end_options.h);
// --profile is the demo's older spelling of --simulate.
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/win32/gui/app/device_backend.h"
#include "base/command_line.h"
#include "base/folders.h"
#include "base/system_services.h"
#include "frontend/front_end_options.h"
#include "platform/win32/wide_text.h"
#include "sim/simulated_mouse.h"

namespace zeltar::gui {

namespace {

const char kDefaultProfileName[] = "simulated-mouse.ini";
const wchar_t kUsage[] = L"Usage: ZELTARUpdaterDemo [--simulate PROFILE] [--time-scale N]";

struct DemoOptions {
    std::string profile;  // empty: the default profile beside the program
    double timeScale = 1.0;
};

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (list == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(list[i]));
    LocalFree(list);
    return arguments;
}

bool ParseDemoOptions(const std::vector<std::string>& arguments, DemoOptions& options, std::wstring& error) {
    static const CommandLineSyntax kSyntax{
        {{kSimulateOption.name, kSimulateOption.valueName, "--profile"}, kTimeScaleOption}};
    CommandLine line;
    std::string message;
    const bool usable = ParseCommandLine(arguments, kSyntax, line, message) &&
                        (!line.Has(kTimeScaleOption) ||
                         ParseTimeScale(line.Value(kTimeScaleOption), options.timeScale, message));
    if (!usable) {
        error = Utf8ToWide(message) + L"\n" + kUsage;
        return false;
    }
    options.profile = line.Value(kSimulateOption);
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
    backend.sleeper = CreatePlatformSleeper();
    backend.clock = std::make_unique<RealClock>(options.timeScale, backend.sleeper.get());
    backend.hid = std::make_unique<SimulatedMouse>(profile, *backend.clock);
    return true;
}

}  // namespace zeltar::gui
