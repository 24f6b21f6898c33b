#pragma once
// The firmware image that the package loader fills once per run and the
// flash sequence sends block by block.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/firmware_block.h"

namespace zeltar {

constexpr int kImageBufferSize = kBlockSize * kMaxBlocks;  // 122,880 bytes

using ImageBuffer = std::array<uint8_t, kImageBufferSize>;

struct FirmwareImage {
    FirmwareImage();
    // Heap storage, so that the updater context is not a 120 KB object.
    std::unique_ptr<ImageBuffer> imageBuffer;
    int32_t blockCount = 0;
    uint32_t imageLength = 0;
    uint32_t imageChecksum = 0;
    uint16_t fileFirmwareVersion = 0;
    std::string fileVersionText;

    const uint8_t* Block(int index) const { return imageBuffer->data() + static_cast<size_t>(index) * kBlockSize; }
};

// Sum of the bytes of the first blockCount blocks; 0 when blockCount <= 0.
uint32_t ComputeImageChecksum(const FirmwareImage& image);

}  // namespace zeltar
