// The skin's BMP decoder over any file: a decoded image, or an area of it,
// holds exactly one pixel per point of its plausible size.
#include <cstdlib>
#include <vector>

#include "base/byte_input_file.h"
#include "fuzz/fuzz_target.h"
#include "skin/bmp_decoder.h"

using namespace zeltar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that a read past it is caught.
    ByteInputFile file(std::vector<uint8_t>(data, data + size));
    RgbPixels pixels;
    if (DecodeBmp(file, nullptr, pixels) == BmpResult::Ok) {
        if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > kBmpMaxDimension ||
            pixels.height > kBmpMaxDimension) {
            std::abort();
        }
        if (pixels.pixels.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height)) {
            std::abort();
        }
    }
    // An area of the image, chosen by the input's size, which may lie inside or not.
    const BmpArea area{static_cast<int>(size % 7), static_cast<int>(size % 5), 1 + static_cast<int>(size % 11),
                       1 + static_cast<int>(size % 3)};
    RgbPixels piece;
    if (DecodeBmp(file, &area, piece) == BmpResult::Ok) {
        if (piece.width != area.width || piece.height != area.height) std::abort();
        if (piece.pixels.size() != static_cast<size_t>(area.width) * static_cast<size_t>(area.height)) std::abort();
    }
    return 0;
}
