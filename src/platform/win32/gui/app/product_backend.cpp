// The product: the mouse on the HID bus, with the protocol's real waits.
//   ZELTARUpdater.exe [--program-folder DIR] [--trace FILE]
#include "base/command_line.h"
#include "frontend/front_end_options.h"
#include "platform/win32/gui/app/device_backend.h"
#include "platform/win32/win32_hid_platform.h"

namespace zeltar::gui {

bool ReadProgramOptions(const std::vector<std::string>& arguments, SessionOptions& options, std::string& error) {
    static const CommandLineSyntax kSyntax{{kProgramFolderOption, kTraceOption}};
    CommandLine line;
    if (!ParseCommandLine(arguments, kSyntax, line, error)) {
        error += "\nUsage: ZELTARUpdater [--program-folder DIR] [--trace FILE]";
        return false;
    }
    options.programFolder = line.Value(kProgramFolderOption);
    options.traceFile = line.Value(kTraceOption);
    return true;
}

DeviceChoice ChooseDevices() {
    DeviceChoice choice;
    choice.openNativeBackend = [] { return std::make_unique<Win32HidPlatform>(); };
    return choice;
}

}  // namespace zeltar::gui
