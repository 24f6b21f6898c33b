/*
 * Handles the packer's error output and its whole-file reads and writes. A write goes to a
 * neighbouring ".part" file and takes the target name only by rename, so a failed write leaves an
 * earlier package as it was.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/whole_file.h"
#include "fwpack.h"

namespace zeltar::fwpack {

void Complain(const std::string& message) { std::fprintf(stderr, "zeltar-fwpack: %s\n", message.c_str()); }

bool ReadBinaryFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::string text;
    if (!ReadWholeFile(path, text, kNoSizeLimit)) return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

bool WriteBinaryFileWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing here flushes the buffered bytes, so a full disk shows in the stream's state
        // before the rename; the destructor would lose that error.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(part, path, error);
    if (error) {
        std::filesystem::remove(part, error);
        return false;
    }
    return true;
}

}  // namespace zeltar::fwpack
