#include "skin/bmp_codec.h"

#include <string>

#include "base/whole_file.h"

namespace zeltar {

std::unique_ptr<SkinImage> BmpCodec::LoadImageFile(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kBmpMaxFileBytes) || bytes.empty()) return nullptr;

    RgbPixels pixels;
    if (DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pixels) != BmpResult::Ok)
        return nullptr;
    return std::make_unique<PixelImage>(std::move(pixels));
}

std::unique_ptr<SkinImage> BmpCodec::CopyArea(const SkinImage& source, int x, int y, int width, int height) {
    const auto* from = dynamic_cast<const PixelImage*>(&source);
    if (from == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x > from->Width() - width ||
        y > from->Height() - height) {
        return nullptr;
    }
    RgbPixels area;
    area.width = width;
    area.height = height;
    area.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = y; row < y + height; ++row) {
        const auto begin = from->Pixels().pixels.begin() + static_cast<std::ptrdiff_t>(row) * from->Width() + x;
        area.pixels.insert(area.pixels.end(), begin, begin + width);
    }
    return std::make_unique<PixelImage>(std::move(area));
}

}  // namespace zeltar
