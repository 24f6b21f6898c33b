#include "package/firmware_package.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/folders.h"
#include "log/utf8_text.h"

namespace zeltar {

namespace {

// Reads length bytes from offset into the 1024-byte slots of buffer, each
// slot zero-filled first, so the last partial block is padded with zeros.
// The caller keeps length within the buffer.
bool ReadBlocks(InputFile& file, uint64_t offset, uint32_t length, ImageBuffer& buffer, int32_t& blocks) {
    blocks = 0;
    if (!file.Seek(offset)) return false;
    for (uint32_t done = 0; done < length; done += kBlockSize) {
        const size_t piece = std::min<uint32_t>(kBlockSize, length - done);
        uint8_t* slot = buffer.data() + done;
        std::memset(slot, 0, kBlockSize);
        if (file.Read(slot, piece) != piece) return false;
        ++blocks;
    }
    return true;
}

bool LoadSingleImage(InputFile& file, const uint8_t* header, uint64_t fileSize, FirmwareImage& image) {
    // A file shorter than its header, or a payload past the buffer's 120
    // slots, is not a package this updater can send.
    if (fileSize < kSingleImageHeaderSize) return false;
    const uint64_t payload = fileSize - kSingleImageHeaderSize;
    if (payload > kImageBufferSize) return false;

    const auto length = static_cast<uint32_t>(payload);
    image.imageLength = length;
    if (!ReadBlocks(file, kSingleImageHeaderSize, length, *image.imageBuffer, image.blockCount)) return false;
    image.fileFirmwareVersion = LoadLe16(header + kSingleVersionOffset);
    image.imageChecksum = ComputeImageChecksum(image);
    return LoadLe32(header + kSinglePayloadLengthOffset) == length &&
           LoadLe32(header + kSingleChecksumOffset) == image.imageChecksum;
}

bool LoadDualImage(InputFile& file, const uint8_t* header, uint64_t fileSize, const std::string& deviceModelCode,
                   FirmwareImage& image) {
    if (fileSize < kDualImageHeaderSize) return false;
    ImageBuffer* staging[2] = {image.staging1.get(), image.staging2.get()};
    uint32_t present[2] = {0, 0};
    int32_t blocks[2] = {0, 0};
    uint64_t offset = kDualImageHeaderSize;
    for (int i = 0; i < 2; ++i) {
        const uint8_t* fields = header + kDualImageFieldOffsets[i];
        const uint32_t declared = LoadLe32(fields + kDualLengthField);
        if (declared > kImageBufferSize) return false;
        // A short file gives what is there; the next image starts right after it.
        present[i] = static_cast<uint32_t>(std::min<uint64_t>(declared, fileSize - offset));
        if (!ReadBlocks(file, offset, present[i], *staging[i], blocks[i])) return false;
        offset += present[i];
    }
    image.fileFirmwareVersion = LoadLe16(header + kDualVersionOffset);

    // Image 2 is tested first, so it wins when both carry the mouse's code.
    const std::string device = deviceModelCode.substr(0, deviceModelCode.find('\0'));
    int chosen = -1;
    if (device == ModelCodeAt(header + kDualImageFieldOffsets[1] + kDualModelCodeField)) {
        chosen = 1;
    } else if (device.empty() || device == ModelCodeAt(header + kDualImageFieldOffsets[0] + kDualModelCodeField)) {
        chosen = 0;
    } else {
        return false;
    }
    image.blockCount = blocks[chosen];
    image.imageLength = present[chosen];
    *image.imageBuffer = *staging[chosen];
    image.imageChecksum = LoadLe32(header + kDualImageFieldOffsets[chosen] + kDualChecksumField);
    return ComputeImageChecksum(image) == image.imageChecksum;
}

}  // namespace

std::string ModelCodeAt(const uint8_t* field) {
    const std::string code(reinterpret_cast<const char*>(field), kModelCodeSize);
    return ModelCodeBytesToText(code.substr(0, code.find('\0')));
}

std::string ModelCodeBytesToText(const std::string& bytes) { return Latin1ToUtf8(bytes); }

bool LoadFirmwarePackageFrom(InputFile& file, FirmwareImage& image, const std::string& deviceModelCode) {
    uint8_t header[kDualImageHeaderSize] = {};
    const uint64_t fileSize = file.Size();
    if (!file.Seek(0)) return false;
    file.Read(header, sizeof header);  // fewer bytes leave zeros behind

    bool loaded = false;
    switch (LoadLe16(header)) {
        case kSingleImageHeaderSize:
            loaded = LoadSingleImage(file, header, fileSize, image);
            break;
        case kDualImageHeaderSize:
            loaded = LoadDualImage(file, header, fileSize, deviceModelCode, image);
            break;
        default:
            break;
    }
    if (!loaded) return false;

    char text[16];
    std::snprintf(text, sizeof text, "%.2f", image.fileFirmwareVersion / 100.0);
    image.fileVersionText = text;
    return true;
}

bool LoadFirmwarePackageFile(FirmwareImage& image, const std::string& path, const std::string& deviceModelCode) {
    std::unique_ptr<InputFile> file = System().OpenForRead(path);
    if (!file) return false;
    return LoadFirmwarePackageFrom(*file, image, deviceModelCode);
}

bool LoadFirmwarePackage(FirmwareImage& image, const std::string& name, const std::string& deviceModelCode) {
    return LoadFirmwarePackageFile(image, GetProgramFolder() + name, deviceModelCode);
}

}  // namespace zeltar
