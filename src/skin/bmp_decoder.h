#pragma once
// Decodes the skin's bitmaps: uncompressed 24- and 32-bit BMP files, bottom-up
// or top-down. Every size and offset in the file is checked against the
// bytes at hand before a pixel is read, so a damaged file is refused and
// never read past its end. The pixel rows are read straight from the file a
// band at a time, and an area of the image can be decoded without the rest.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/system_services.h"

namespace zeltar {

// Pixels top row first, each 0x00RRGGBB.
struct RgbPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

enum class BmpResult : int {
    Ok = 0,
    NotBmp = 1,             // no "BM" file header
    Truncated = 2,          // a header or the pixel rows end before the file does
    UnsupportedHeader = 3,  // an info header older or smaller than 40 bytes
    BadSize = 4,            // zero, negative or implausibly large width or height
    UnsupportedFormat = 5,  // compressed, palette or other than 24 and 32 bits per pixel
    AreaOutside = 6,        // a sound file, but the area asked for is empty or leaves the image
};

// An area of an image, in pixels from its top-left corner.
struct BmpArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Files larger than this are refused before they are read.
constexpr size_t kBmpMaxFileBytes = 64u * 1024u * 1024u;
// Larger dimensions are refused as damaged.
constexpr int kBmpMaxDimension = 16384;

// The image of a file, whole when area is null, else only that area; the
// whole file is checked all the same, so that a damaged file is refused
// whichever part is asked for. out is only changed when the result is Ok.
BmpResult DecodeBmp(InputFile& file, const BmpArea* area, RgbPixels& out);

}  // namespace zeltar
