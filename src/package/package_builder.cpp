/*
 * Builds both package formats in memory at the header offsets that the loader reads. The fields go
 * into a zero-filled header, then the image data follows without padding. Image sizes are not
 * limited here; the loader refuses an image above 120 blocks.
 */
#include "package/firmware_package.h"

#include "base/byte_order.h"
#include "base/byte_sum.h"

namespace zeltar {

std::vector<uint8_t> BuildSingleImagePackage(uint16_t version, const std::vector<uint8_t>& image) {
    std::vector<uint8_t> bytes(kSingleImageHeaderSize, 0);
    StoreLe16(bytes.data(), kSingleImageHeaderSize);
    StoreLe32(bytes.data() + kSinglePayloadLengthOffset, static_cast<uint32_t>(image.size()));
    StoreLe16(bytes.data() + kSingleVersionOffset, version);
    StoreLe32(bytes.data() + kSingleChecksumOffset, ByteSum(image));
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

std::vector<uint8_t> BuildDualImagePackage(uint16_t version, const PackageImage& image1, const PackageImage& image2) {
    std::vector<uint8_t> bytes(kDualImageHeaderSize, 0);
    StoreLe16(bytes.data(), kDualImageHeaderSize);
    StoreLe16(bytes.data() + kDualVersionOffset, version);
    const PackageImage* images[2] = {&image1, &image2};
    for (int i = 0; i < 2; ++i) {
        const size_t fields = kDualImageFieldOffsets[i];
        StoreLe32(bytes.data() + fields + kDualLengthField, static_cast<uint32_t>(images[i]->data.size()));
        StoreLe32(bytes.data() + fields + kDualChecksumField, ByteSum(images[i]->data));
        const std::string& code = images[i]->modelCode;
        // A longer code is cut to four characters. A shorter one keeps the header's zeros, so "AB"
        // is stored as 41 42 00 00 and read back up to the first NUL.
        for (size_t c = 0; c < code.size() && c < kModelCodeSize; ++c) {
            bytes[fields + kDualModelCodeField + c] = static_cast<uint8_t>(code[c]);
        }
    }
    // Image 2 must follow image 1 directly, since the loader finds its start from the length of
    // image 1.
    for (const PackageImage* image : images) bytes.insert(bytes.end(), image->data.begin(), image->data.end());
    return bytes;
}

}  // namespace zeltar
