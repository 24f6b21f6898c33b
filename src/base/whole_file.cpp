#include "base/whole_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zeltar {

namespace {

constexpr size_t kPiece = 64 * 1024;

// The C library's files rather than the standard streams: a stream brings
// the whole locale machinery into every program that reads a file this way.
class StdioInputFile : public InputFile {
public:
    explicit StdioInputFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~StdioInputFile() override {
        if (file_ != nullptr) std::fclose(file_);
    }
    StdioInputFile(const StdioInputFile&) = delete;
    StdioInputFile& operator=(const StdioInputFile&) = delete;

    bool Opened() const { return file_ != nullptr; }
    uint64_t Size() override { return 0; }  // not needed: the reader goes to the end
    size_t Read(void* buffer, size_t n) override { return std::fread(buffer, 1, n, file_); }
    bool Seek(uint64_t) override { return false; }
    bool Failed() const { return std::ferror(file_) != 0; }

private:
    std::FILE* file_;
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
    StdioInputFile file(path);
    if (!file.Opened()) return false;
    std::string content;
    if (!ReadWholeFile(file, content, maxBytes) || file.Failed()) return false;
    bytes = std::move(content);
    return true;
}

}  // namespace zeltar
