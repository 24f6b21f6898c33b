#include "skin/bmp_codec.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace zeltar {

std::unique_ptr<SkinImage> BmpCodec::LoadImageFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return nullptr;
    const std::streamoff length = file.tellg();
    if (length <= 0 || static_cast<unsigned long long>(length) > kBmpMaxFileBytes) return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) return nullptr;

    RgbPixels pixels;
    if (DecodeBmp(bytes.data(), bytes.size(), pixels) != BmpResult::Ok) return nullptr;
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
