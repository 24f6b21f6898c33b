/*
 * Checks an area against an image before the codec copies it, and builds the default area read
 * from a whole-file decode followed by that cut.
 */
#include "skin/skin_image.h"

#include <cstdint>

namespace zeltar {

std::unique_ptr<SkinImage> CutImage(ImageCodec& codec, const SkinImage* source, int x, int y, int width,
                                    int height) {
    // Null is ruled out first because the next check reads the source's size.
    if (source == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0) return nullptr;
    // 64-bit sums: x + width must not wrap for values near the int limits.
    if (int64_t{x} + width > source->Width() || int64_t{y} + height > source->Height()) return nullptr;
    return codec.CopyArea(*source, x, y, width, height);
}

std::unique_ptr<SkinImage> ImageCodec::LoadImageFileArea(const std::string& path, int x, int y, int width,
                                                         int height, bool& fileRead) {
    const std::unique_ptr<SkinImage> whole = LoadImageFile(path);
    fileRead = whole != nullptr;
    // A failed decode passes through as null; the whole image is freed on return.
    return CutImage(*this, whole.get(), x, y, width, height);
}

}  // namespace zeltar
