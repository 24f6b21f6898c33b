#include "base/system_services.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zeltar {

namespace {
std::atomic<SystemServices*> installed{nullptr};
}

SystemServices& System() {
    SystemServices* services = installed.load();
    if (services == nullptr) {
        std::fputs("internal error: no system services installed\n", stderr);
        std::abort();
    }
    return *services;
}

void InstallSystem(SystemServices* services) { installed.store(services); }

SystemServices* InstalledSystem() { return installed.load(); }

bool ReadWholeFile(SystemServices& services, const std::string& path, std::string& bytes, uint64_t maxBytes) {
    std::unique_ptr<InputFile> file = services.OpenForRead(path);
    if (!file) return false;
    const uint64_t size = file->Size();
    if (size > maxBytes) return false;
    std::string content(static_cast<size_t>(size), '\0');
    if (size > 0 && file->Read(&content[0], content.size()) != content.size()) return false;
    bytes = std::move(content);
    return true;
}

}  // namespace zeltar
