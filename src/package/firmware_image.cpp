#include "package/firmware_image.h"

namespace zeltar {

FirmwareImage::FirmwareImage()
    : imageBuffer(std::make_unique<ImageBuffer>()),
      staging1(std::make_unique<ImageBuffer>()),
      staging2(std::make_unique<ImageBuffer>()) {}

uint32_t ComputeImageChecksum(const FirmwareImage& image) {
    if (image.blockCount <= 0) return 0;
    // The loader never sets more than the buffer's slots; the bound keeps a
    // stray count from reading past them.
    const int blocks = image.blockCount < kMaxBlocks ? image.blockCount : kMaxBlocks;
    uint32_t sum = 0;
    const uint8_t* bytes = image.imageBuffer->data();
    for (size_t i = 0, end = static_cast<size_t>(blocks) * kBlockSize; i < end; ++i) sum += bytes[i];
    return sum;
}

}  // namespace zeltar
