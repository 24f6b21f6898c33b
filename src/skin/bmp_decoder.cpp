#include "skin/bmp_decoder.h"

#include <algorithm>

#include "base/byte_order.h"

namespace zeltar {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr size_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr uint32_t kCompressionNone = 0;
// The pixel rows are read in bands of about this many bytes: a skin image
// then needs no buffer of its file's size beside its pixels.
constexpr size_t kBandBytes = 32 * 1024;

// n bytes at offset, all of them or false.
bool ReadAt(InputFile& file, uint64_t offset, uint8_t* into, size_t n) {
    return file.Seek(offset) && file.Read(into, n) == n;
}

// Where the pixel rows lie and how they are laid out.
struct Layout {
    uint32_t pixelOffset = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    size_t bytesPerPixel = 0;
    size_t stride = 0;
};

// The headers, checked against the file's size before a pixel row is read.
BmpResult ReadLayout(InputFile& file, Layout& layout) {
    const uint64_t size = file.Size();
    uint8_t data[kHeaderBytes] = {};
    const size_t headerBytes = static_cast<size_t>(std::min<uint64_t>(size, kHeaderBytes));
    if (!ReadAt(file, 0, data, headerBytes)) return BmpResult::Truncated;
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return BmpResult::NotBmp;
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

    layout.bytesPerPixel = bitsPerPixel / 8;
    layout.stride = (static_cast<size_t>(width) * layout.bytesPerPixel + 3) / 4 * 4;
    const uint64_t pixelBytes = uint64_t{layout.stride} * static_cast<uint64_t>(height);
    if (pixelOffset > size || size - pixelOffset < pixelBytes) return BmpResult::Truncated;
    layout.pixelOffset = pixelOffset;
    layout.width = width;
    layout.height = static_cast<int>(height);
    layout.topDown = topDown;
    return BmpResult::Ok;
}

bool AreaInside(const BmpArea& area, const Layout& layout) {
    // 64-bit sums: x + width must not wrap for values near the int limits.
    return area.x >= 0 && area.y >= 0 && area.width > 0 && area.height > 0 &&
           int64_t{area.x} + area.width <= layout.width && int64_t{area.y} + area.height <= layout.height;
}

}  // namespace

BmpResult DecodeBmp(InputFile& file, const BmpArea* area, RgbPixels& out) {
    Layout layout;
    const BmpResult header = ReadLayout(file, layout);
    if (header != BmpResult::Ok) return header;
    const BmpArea wanted = area != nullptr ? *area : BmpArea{0, 0, layout.width, layout.height};
    if (!AreaInside(wanted, layout)) return BmpResult::AreaOutside;

    RgbPixels decoded;
    decoded.width = wanted.width;
    decoded.height = wanted.height;
    decoded.pixels.resize(static_cast<size_t>(wanted.width) * static_cast<size_t>(wanted.height));
    // The rows of the area in the order the file stores them, so that the
    // file is read front to back.
    const int storedFirst = layout.topDown ? wanted.y : layout.height - wanted.y - wanted.height;
    const int storedEnd = storedFirst + wanted.height;
    const int bandRows = static_cast<int>(std::max<size_t>(1, kBandBytes / layout.stride));
    std::vector<uint8_t> band(static_cast<size_t>(std::min(bandRows, wanted.height)) * layout.stride);
    for (int stored = storedFirst; stored < storedEnd; stored += bandRows) {
        const int rows = std::min(bandRows, storedEnd - stored);
        const uint64_t at = layout.pixelOffset + uint64_t{layout.stride} * static_cast<uint64_t>(stored);
        if (!ReadAt(file, at, band.data(), static_cast<size_t>(rows) * layout.stride)) return BmpResult::Truncated;
        for (int r = 0; r < rows; ++r) {
            const int imageRow = layout.topDown ? stored + r : layout.height - 1 - (stored + r);
            const uint8_t* from = band.data() + layout.stride * static_cast<size_t>(r) +
                                  static_cast<size_t>(wanted.x) * layout.bytesPerPixel;
            uint32_t* target = &decoded.pixels[static_cast<size_t>(imageRow - wanted.y) * decoded.width];
            for (int x = 0; x < wanted.width; ++x) {
                const uint8_t* p = from + static_cast<size_t>(x) * layout.bytesPerPixel;  // blue, green, red
                target[x] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
            }
        }
    }
    out = std::move(decoded);
    return BmpResult::Ok;
}

}  // namespace zeltar
