/*
 * Loads skin images from BMP files, whole or by area, and cuts areas out of images already in
 * memory. Both loaders go through Decode, which bounds the file's size before DecodeBmp reads it;
 * the pixels then move into a PixelImage the caller owns. Failure comes back as a null image.
 */
#include "skin/bmp_codec.h"

#include <string>

#include "base/whole_file.h"

namespace zeltar {

namespace {

// The image of the file at path, whole or an area of it.
BmpResult Decode(const std::string& path, const BmpArea* area, RgbPixels& pixels) {
    const std::unique_ptr<InputFile> file = OpenFileForRead(path);
    if (!file) return BmpResult::NotBmp;
    // Larger files are refused unread, as no skin image comes near them.
    if (file->Size() > kBmpMaxFileBytes) return BmpResult::BadSize;
    return DecodeBmp(*file, area, pixels);
}

}  // namespace

std::unique_ptr<SkinImage> BmpCodec::LoadImageFile(const std::string& path) {
    RgbPixels pixels;
    if (Decode(path, nullptr, pixels) != BmpResult::Ok) return nullptr;
    return std::make_unique<PixelImage>(std::move(pixels));
}

std::unique_ptr<SkinImage> BmpCodec::LoadImageFileArea(const std::string& path, int x, int y, int width, int height,
                                                       bool& fileRead) {
    RgbPixels pixels;
    const BmpArea area{x, y, width, height};
    const BmpResult result = Decode(path, &area, pixels);
    // AreaOutside counts as read: the headers passed and only the area was wrong, which a null
    // image alone would not tell.
    fileRead = result == BmpResult::Ok || result == BmpResult::AreaOutside;
    if (result != BmpResult::Ok) return nullptr;
    return std::make_unique<PixelImage>(std::move(pixels));
}

std::unique_ptr<SkinImage> BmpCodec::CopyArea(const SkinImage& source, int x, int y, int width, int height) {
    const auto* from = dynamic_cast<const PixelImage*>(&source);
    // Subtracting the positive width avoids an overflow in x + width; in an image 100 wide, a cut
    // of 30 starts at 70 at most.
    if (from == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x > from->Width() - width ||
        y > from->Height() - height) {
        return nullptr;
    }
    RgbPixels area;
    area.width = width;
    area.height = height;
    area.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = y; row < y + height; ++row) {
        // Row 2, x 3 of an image 10 wide begins at pixel 2 * 10 + 3 = 23.
        const auto begin = from->Pixels().pixels.begin() + static_cast<std::ptrdiff_t>(row) * from->Width() + x;
        area.pixels.insert(area.pixels.end(), begin, begin + width);
    }
    return std::make_unique<PixelImage>(std::move(area));
}

}  // namespace zeltar
