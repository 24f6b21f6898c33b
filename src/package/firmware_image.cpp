#include "package/firmware_image.h"

#include "base/byte_sum.h"

namespace zeltar {

FirmwareImage::FirmwareImage() : imageBuffer(std::make_unique<ImageBuffer>()) {}

uint32_t ComputeImageChecksum(const FirmwareImage& image) {
    if (image.blockCount <= 0) return 0;
    // The loader never sets more than the buffer's slots; the bound keeps a
    // stray count from reading past them.
    const int blocks = image.blockCount < kMaxBlocks ? image.blockCount : kMaxBlocks;
    return ByteSum(image.imageBuffer->data(), static_cast<size_t>(blocks) * kBlockSize);
}

}  // namespace zeltar
