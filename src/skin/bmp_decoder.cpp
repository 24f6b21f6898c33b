#include "skin/bmp_decoder.h"

#include "base/byte_order.h"

namespace zeltar {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kCompressionNone = 0;

}  // namespace

BmpResult DecodeBmp(const uint8_t* data, size_t size, RgbPixels& out) {
    if (data == nullptr || size < 2 || data[0] != 'B' || data[1] != 'M') return BmpResult::NotBmp;
    if (size < kFileHeaderBytes + 4) return BmpResult::Truncated;
    const uint32_t pixelOffset = LoadLe32(data + 10);
    const uint32_t infoSize = LoadLe32(data + kFileHeaderBytes);
    if (infoSize < kInfoHeaderBytes) return BmpResult::UnsupportedHeader;
    if (size - kFileHeaderBytes < kInfoHeaderBytes) return BmpResult::Truncated;

    const uint8_t* info = data + kFileHeaderBytes;
    const int32_t width = static_cast<int32_t>(LoadLe32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(LoadLe32(info + 8));
    const uint16_t planes = LoadLe16(info + 12);
    const uint16_t bitsPerPixel = LoadLe16(info + 14);
    const uint32_t compression = LoadLe32(info + 16);

    // A negative height marks rows stored top first; INT32_MIN has no positive twin.
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > kBmpMaxDimension || height > kBmpMaxDimension) return BmpResult::BadSize;
    if (planes != 1 || compression != kCompressionNone || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return BmpResult::UnsupportedFormat;
    }

    const size_t bytesPerPixel = bitsPerPixel / 8;
    const size_t stride = (static_cast<size_t>(width) * bytesPerPixel + 3) / 4 * 4;
    const size_t pixelBytes = stride * static_cast<size_t>(height);
    if (pixelOffset > size || size - pixelOffset < pixelBytes) return BmpResult::Truncated;

    RgbPixels decoded;
    decoded.width = width;
    decoded.height = static_cast<int>(height);
    decoded.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < decoded.height; ++y) {
        const int storedRow = topDown ? y : decoded.height - 1 - y;
        const uint8_t* row = data + pixelOffset + stride * static_cast<size_t>(storedRow);
        uint32_t* target = &decoded.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * bytesPerPixel;  // blue, green, red
            target[x] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        }
    }
    out = std::move(decoded);
    return BmpResult::Ok;
}

}  // namespace zeltar
