#include "package/firmware_package.h"

namespace zeltar {

namespace {

void StoreLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void StoreLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

uint32_t ByteSum(const std::vector<uint8_t>& data) {
    uint32_t sum = 0;
    for (uint8_t byte : data) sum += byte;
    return sum;
}

std::vector<uint8_t> BuildSingleImagePackage(uint16_t version, const std::vector<uint8_t>& image) {
    std::vector<uint8_t> bytes(kSingleImageHeaderSize, 0);
    StoreLe16(bytes, 0, kSingleImageHeaderSize);
    StoreLe32(bytes, kSinglePayloadLengthOffset, static_cast<uint32_t>(image.size()));
    StoreLe16(bytes, kSingleVersionOffset, version);
    StoreLe32(bytes, kSingleChecksumOffset, ByteSum(image));
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

std::vector<uint8_t> BuildDualImagePackage(uint16_t version, const PackageImage& image1, const PackageImage& image2) {
    std::vector<uint8_t> bytes(kDualImageHeaderSize, 0);
    StoreLe16(bytes, 0, kDualImageHeaderSize);
    StoreLe16(bytes, kDualVersionOffset, version);
    const PackageImage* images[2] = {&image1, &image2};
    for (int i = 0; i < 2; ++i) {
        const size_t fields = kDualImageFieldOffsets[i];
        StoreLe32(bytes, fields + kDualLengthField, static_cast<uint32_t>(images[i]->data.size()));
        StoreLe32(bytes, fields + kDualChecksumField, ByteSum(images[i]->data));
        const std::string& code = images[i]->modelCode;
        for (size_t c = 0; c < code.size() && c < kModelCodeSize; ++c) {
            bytes[fields + kDualModelCodeField + c] = static_cast<uint8_t>(code[c]);
        }
    }
    for (const PackageImage* image : images) bytes.insert(bytes.end(), image->data.begin(), image->data.end());
    return bytes;
}

}  // namespace zeltar
