#include "base/whole_file.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace zeltar {

namespace {

constexpr size_t kPiece = 64 * 1024;

class StreamInputFile : public InputFile {
public:
    explicit StreamInputFile(const std::string& path) : in_(path, std::ios::binary) {}
    bool Opened() const { return static_cast<bool>(in_); }
    uint64_t Size() override { return 0; }  // not needed: the reader goes to the end
    size_t Read(void* buffer, size_t n) override {
        in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in_.gcount());
    }
    bool Seek(uint64_t) override { return false; }
    bool Failed() const { return in_.bad(); }

private:
    std::ifstream in_;
};

}  // namespace

bool ReadWholeFile(InputFile& file, std::string& bytes, uint64_t maxBytes) {
    std::string content;
    for (;;) {
        // One byte past maxBytes is enough to tell a larger file.
        const uint64_t left = maxBytes - std::min<uint64_t>(maxBytes, content.size());
        const size_t want = left < kPiece ? static_cast<size_t>(left) + 1 : kPiece;
        const size_t at = content.size();
        content.resize(at + want);
        const size_t got = file.Read(&content[at], want);
        content.resize(at + got);
        if (content.size() > maxBytes) return false;
        if (got < want) break;
    }
    bytes = std::move(content);
    return true;
}

bool ReadWholeFile(SystemServices& services, const std::string& path, std::string& bytes, uint64_t maxBytes) {
    std::unique_ptr<InputFile> file = services.OpenForRead(path);
    if (!file) return false;
    // The services open regular files, whose size is known: a larger one is
    // refused unread, and a read that ends short of the size has failed.
    const uint64_t size = file->Size();
    if (size > maxBytes) return false;
    std::string content;
    if (!ReadWholeFile(*file, content, maxBytes) || content.size() < size) return false;
    bytes = std::move(content);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, uint64_t maxBytes) {
    StreamInputFile file(path);
    if (!file.Opened()) return false;
    std::string content;
    if (!ReadWholeFile(file, content, maxBytes) || file.Failed()) return false;
    bytes = std::move(content);
    return true;
}

}  // namespace zeltar
