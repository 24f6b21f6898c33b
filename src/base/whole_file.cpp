#include "base/whole_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

namespace zeltar {

namespace {

constexpr uint64_t kPiece = 64 * 1024;
// A claimed size beyond this is read piece by piece all the same: a file
// may claim any size, and the buffer grows only with what it really holds.
constexpr uint64_t kLargestFirstRead = 64 * 1024 * 1024;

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
    // The size before any read, from the end's position; 0 where the file
    // has none (a pipe).
    uint64_t Size() override {
        if (std::fseek(file_, 0, SEEK_END) != 0) return 0;
        const long end = std::ftell(file_);
        if (std::fseek(file_, 0, SEEK_SET) != 0 || end <= 0) return 0;
        return static_cast<uint64_t>(end);
    }
    size_t Read(void* buffer, size_t n) override { return std::fread(buffer, 1, n, file_); }
    bool Seek(uint64_t offset) override {
        return offset <= static_cast<uint64_t>(LONG_MAX) && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
    }
    bool Failed() const { return std::ferror(file_) != 0; }

private:
    std::FILE* file_;
};

}  // namespace

bool ReadWholeFile(InputFile& file, std::string& bytes, uint64_t maxBytes) {
    std::string content;
    // The size that the file claims is its likely one: the first read asks
    // for all of it and one byte more, into a buffer made that large at
    // once. Grown piece by piece instead, the buffer would copy what it
    // holds and take fresh memory at each step (a skin image three times).
    const uint64_t claimed = file.Size();
    uint64_t piece = claimed > 0 && claimed < kLargestFirstRead ? claimed + 1 : kPiece;
    for (;;) {
        // One byte past maxBytes is enough to tell a larger file.
        const uint64_t left = maxBytes - std::min<uint64_t>(maxBytes, content.size());
        const size_t want = static_cast<size_t>(left < piece ? left + 1 : piece);
        const size_t at = content.size();
        content.resize(at + want);
        const size_t got = file.Read(&content[at], want);
        content.resize(at + got);
        if (content.size() > maxBytes) return false;
        if (got < want) break;
        piece = kPiece;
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

std::unique_ptr<InputFile> OpenFileForRead(const std::string& path) {
    auto file = std::make_unique<StdioInputFile>(path);
    if (!file->Opened()) return nullptr;
    return file;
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
