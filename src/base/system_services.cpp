#include "base/system_services.h"

#include <utility>

namespace zeltar {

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
