// The skin's BMP decoder over any file: a decoded image holds exactly one
// pixel per point of its plausible size.
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "skin/bmp_decoder.h"

using namespace zeltar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that a read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    RgbPixels pixels;
    if (DecodeBmp(bytes.data(), bytes.size(), pixels) == BmpResult::Ok) {
        if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > kBmpMaxDimension ||
            pixels.height > kBmpMaxDimension) {
            std::abort();
        }
        if (pixels.pixels.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height)) {
            std::abort();
        }
    }
    return 0;
}
