/*
 * Loads a firmware package into a FirmwareImage. Loading by name or by path leads to
 * LoadFirmwarePackageFrom, whose header size tag selects the one-image or the two-image format.
 * Each format's loader reads the data padded to whole blocks, sets the block count and compares
 * the byte sum with the header's checksum; with two images, the model code first decides which one
 * is kept. The image is filled along the way, so its contents count only after a true result.
 */
#include "package/firmware_package.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "base/folders.h"
#include "base/utf8_text.h"
#include "base/version_text.h"
#include "package/refusal_phrases.h"

namespace zeltar {

namespace {

// Reads length bytes from offset into the 1024-byte slots of buffer in one
// read; the last partial block is padded with zeros. The caller keeps
// length within the buffer.
bool ReadBlocks(InputFile& file, uint64_t offset, uint32_t length, ImageBuffer& buffer, int32_t& blocks) {
    // A failed seek or read thus leaves a count of 0 blocks.
    blocks = 0;
    if (!file.Seek(offset)) return false;
    // Rounds up to whole blocks: 1500 bytes give 2523 / 1024 = 2 blocks, or 2048 bytes, and 0
    // bytes give 0. The buffer is itself a whole number of blocks, so the padding fits whenever
    // length does.
    const uint32_t padded = (length + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::memset(buffer.data() + length, 0, padded - length);
    if (file.Read(buffer.data(), length) != length) return false;
    blocks = static_cast<int32_t>(padded / kBlockSize);
    return true;
}

// Returns false in every case, so that a failing step can record its cause and leave in one
// statement.
bool Refuse(PackageRefusal* why, PackageRefusal cause) {
    if (why) *why = cause;
    return false;
}

bool LoadSingleImage(InputFile& file, const uint8_t* header, uint64_t fileSize, FirmwareImage& image,
                     PackageRefusal* why) {
    // A file shorter than its header, or a payload past the buffer's 120
    // slots, is not a package this updater can send.
    if (fileSize < kSingleImageHeaderSize) return Refuse(why, PackageRefusal::kShorterThanHeader);
    // The size check above keeps this unsigned subtraction from wrapping to a huge payload.
    const uint64_t payload = fileSize - kSingleImageHeaderSize;
    if (payload > kImageBufferSize) return Refuse(why, PackageRefusal::kImageTooLarge);

    const auto length = static_cast<uint32_t>(payload);
    image.imageLength = length;
    if (!ReadBlocks(file, kSingleImageHeaderSize, length, *image.imageBuffer, image.blockCount))
        return Refuse(why, PackageRefusal::kUnreadable);
    image.fileFirmwareVersion = LoadLe16(header + kSingleVersionOffset);
    // Needs the block count that ReadBlocks has just set. The sum runs over the padding too, but
    // zeros add nothing, so it equals the sum of the payload alone.
    image.imageChecksum = ComputeImageChecksum(image);
    if (LoadLe32(header + kSinglePayloadLengthOffset) != length) return Refuse(why, PackageRefusal::kLengthMismatch);
    if (LoadLe32(header + kSingleChecksumOffset) != image.imageChecksum)
        return Refuse(why, PackageRefusal::kChecksumMismatch);
    return true;
}

bool LoadDualImage(InputFile& file, const uint8_t* header, uint64_t fileSize, const std::string& deviceModelCode,
                   FirmwareImage& image, PackageRefusal* why) {
    if (fileSize < kDualImageHeaderSize) return Refuse(why, PackageRefusal::kShorterThanHeader);
    // Both images are read before the mouse's one is known; only the loading
    // needs room for two.
    auto staging = std::make_unique<std::array<ImageBuffer, 2>>();
    uint32_t present[2] = {0, 0};
    int32_t blocks[2] = {0, 0};
    uint64_t offset = kDualImageHeaderSize;
    for (int i = 0; i < 2; ++i) {
        const uint8_t* fields = header + kDualImageFieldOffsets[i];
        const uint32_t declared = LoadLe32(fields + kDualLengthField);
        if (declared > kImageBufferSize) return Refuse(why, PackageRefusal::kImageTooLarge);
        // A short file gives what is there; the next image starts right after it.
        present[i] = static_cast<uint32_t>(std::min<uint64_t>(declared, fileSize - offset));
        // A file of 1068 bytes that declares 600 and 600 gives 600 bytes for image 1 and the
        // remaining 400 for image 2.
        if (!ReadBlocks(file, offset, present[i], (*staging)[i], blocks[i]))
            return Refuse(why, PackageRefusal::kUnreadable);
        // Moves by the bytes present, not by the declared length, so offset never passes fileSize
        // and the subtraction in the next round cannot wrap.
        offset += present[i];
    }
    image.fileFirmwareVersion = LoadLe16(header + kDualVersionOffset);

    // Image 2 is tested first, so it wins when both carry the mouse's code.
    const std::string device = deviceModelCode.substr(0, deviceModelCode.find('\0'));
    int chosen = -1;
    // An empty device code takes image 2 only when that image's code field is empty as well;
    // otherwise it falls to image 1.
    if (device == ModelCodeAt(header + kDualImageFieldOffsets[1] + kDualModelCodeField)) {
        chosen = 1;
    } else if (device.empty() || device == ModelCodeAt(header + kDualImageFieldOffsets[0] + kDualModelCodeField)) {
        chosen = 0;
    } else {
        return Refuse(why, PackageRefusal::kNoImageForModelCode);
    }
    // The block count must be in place before ComputeImageChecksum runs below, as it decides how
    // many bytes are summed.
    image.blockCount = blocks[chosen];
    image.imageLength = present[chosen];
    *image.imageBuffer = (*staging)[chosen];
    image.imageChecksum = LoadLe32(header + kDualImageFieldOffsets[chosen] + kDualChecksumField);
    // Only the chosen image is compared with its checksum; the other one's sum has no effect on
    // the result.
    if (ComputeImageChecksum(image) != image.imageChecksum) return Refuse(why, PackageRefusal::kChecksumMismatch);
    return true;
}

}  // namespace

std::string ModelCodeAt(const uint8_t* field) {
    // The explicit size matters: a four-character code fills its field and has no NUL to stop at.
    const std::string code(reinterpret_cast<const char*>(field), kModelCodeSize);
    return ModelCodeBytesToText(code.substr(0, code.find('\0')));
}

std::string ModelCodeBytesToText(const std::string& bytes) { return Latin1ToUtf8(bytes); }

bool LoadFirmwarePackageFrom(InputFile& file, FirmwareImage& image, const std::string& deviceModelCode,
                             PackageRefusal* why) {
    // Sized for the longer header. In a one-image package the last 28 bytes read are already
    // payload, which its loader reads again from offset 40.
    uint8_t header[kDualImageHeaderSize] = {};
    const uint64_t fileSize = file.Size();
    if (!file.Seek(0)) return Refuse(why, PackageRefusal::kUnreadable);
    file.Read(header, sizeof header);  // fewer bytes leave zeros behind

    bool loaded = false;
    // An empty file leaves the tag at 0 and is refused as an unknown format; a file that has a
    // known tag but ends inside its header is refused by that format's loader.
    switch (LoadLe16(header)) {
        case kSingleImageHeaderSize:
            loaded = LoadSingleImage(file, header, fileSize, image, why);
            break;
        case kDualImageHeaderSize:
            loaded = LoadDualImage(file, header, fileSize, deviceModelCode, image, why);
            break;
        default:
            return Refuse(why, PackageRefusal::kUnknownFormat);
    }
    // The format's loader has already recorded the cause.
    if (!loaded) return false;

    image.fileVersionText = VersionText(image.fileFirmwareVersion);
    if (why) *why = PackageRefusal::kNone;
    return true;
}

bool LoadFirmwarePackageFile(SystemServices& system, FirmwareImage& image, const std::string& path,
                             const std::string& deviceModelCode, PackageRefusal* why) {
    std::unique_ptr<InputFile> file = system.OpenForRead(path);
    if (!file) {
        // A failed open does not tell why, so the path is tested afterwards to separate a missing
        // file from an unreadable one.
        return Refuse(why, system.PathExists(path) ? PackageRefusal::kUnreadable : PackageRefusal::kMissing);
    }
    return LoadFirmwarePackageFrom(*file, image, deviceModelCode, why);
}

bool LoadFirmwarePackage(SystemServices& system, FirmwareImage& image, const std::string& name,
                         const std::string& deviceModelCode, PackageRefusal* why) {
    return LoadFirmwarePackageFile(system, image, FirmwarePackagePath(system, name), deviceModelCode, why);
}

std::string FirmwarePackagePath(SystemServices& system, const std::string& name) {
    return GetProgramFolder(system) + name;
}

// The sizes 40, 68, 120 and 1024 are written out in these phrases and must be changed along with
// their constants.
const RefusalPhrase<PackageRefusal> kPackageRefusalPhrases[] = {
    {PackageRefusal::kNone, kAcceptedPhrase},
    {PackageRefusal::kMissing, kMissingPhrase},
    {PackageRefusal::kUnreadable, "cannot be read"},
    {PackageRefusal::kUnknownFormat, "is no firmware package: its header size is neither 40 nor 68"},
    {PackageRefusal::kShorterThanHeader, "is shorter than its header"},
    {PackageRefusal::kImageTooLarge, "holds an image larger than 120 blocks of 1024 bytes"},
    {PackageRefusal::kLengthMismatch, "is not as long as its header says"},
    {PackageRefusal::kChecksumMismatch, "does not match its checksum"},
    {PackageRefusal::kNoImageForModelCode, "has no image for the mouse's model code"},
};

const char* DescribePackageRefusal(PackageRefusal why) { return PhraseFor(kPackageRefusalPhrases, why); }

}  // namespace zeltar
