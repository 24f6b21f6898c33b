#pragma once
// The skin's image library where the platform has none: skin files are
// decoded with the portable BMP decoder, straight from the file, and cuts
// copy pixel rows.
#include <memory>
#include <string>

#include "skin/bmp_decoder.h"
#include "skin/skin_image.h"

namespace zeltar {

class PixelImage : public SkinImage {
public:
    explicit PixelImage(RgbPixels pixels) : pixels_(std::move(pixels)) {}
    int Width() const override { return pixels_.width; }
    int Height() const override { return pixels_.height; }
    const RgbPixels& Pixels() const { return pixels_; }
    // 0x00RRGGBB of a point inside the image.
    uint32_t At(int x, int y) const { return pixels_.pixels[static_cast<size_t>(y) * pixels_.width + x]; }

private:
    RgbPixels pixels_;
};

class BmpCodec : public ImageCodec {
public:
    std::unique_ptr<SkinImage> LoadImageFile(const std::string& path) override;
    // source must be a PixelImage.
    std::unique_ptr<SkinImage> CopyArea(const SkinImage& source, int x, int y, int width, int height) override;
    // Reads the headers and the rows of the area only.
    std::unique_ptr<SkinImage> LoadImageFileArea(const std::string& path, int x, int y, int width, int height,
                                                 bool& fileRead) override;
};

}  // namespace zeltar
