// The product: the mouse on the HID bus, with the protocol's real waits.
//   ZELTARUpdater.exe [--program-folder DIR] [--trace FILE]
#include "platform/win32/gui/app/device_backend.h"

namespace zeltar::gui {

const ProgramSyntax& ThisProgramSyntax() {
    static const ProgramSyntax kSyntax{"ZELTARUpdater", {kProgramFolderRow, kTraceRow}, {}};
    return kSyntax;
}

DeviceChoice ChooseDevices() { return DeviceChoice{}; }

}  // namespace zeltar::gui
