// The INI reader and the firmware configuration over any config.ini: the
// whole file is parsed, then read as the updater reads it through the
// profile lookup. Every value must come out as valid UTF-8 within its
// length, and an accepted configuration must name its version inside the
// package name and hold no NUL, where the file name that is opened would end.
#include <cstdlib>
#include <string>

#include "base/utf8_text.h"
#include "fuzz/fuzz_target.h"
#include "log/clog.h"
#include "package/firmware_config.h"
#include "package/ini_file.h"
#include "support/fake_system_services.h"

using namespace zeltar;
using zeltar::fuzz::CodePoints;

namespace {

void RequireValidUtf8(const std::string& text) {
    if (RepairUtf8(text) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const IniFile ini = IniFile::Parse(bytes);
    for (const IniEntry& entry : ini.Entries()) {
        RequireValidUtf8(entry.section);
        RequireValidUtf8(entry.key);
        RequireValidUtf8(entry.value);
    }

    test::FakeSystemServices system;
    system.ServeFromMemory(bytes);
    CLOG log(system);
    std::string name;
    std::string version;
    if (ReadFirmwareConfig(system, log, name, version)) {
        if (name.find(version) == std::string::npos || name.find(version) == 0) std::abort();
        if (name.find('\0') != std::string::npos || version.find('\0') != std::string::npos) std::abort();
        if (CodePoints(name) > 259 || CodePoints(version) > 259) std::abort();
    }
    return 0;
}
