#pragma once
// The skin's image library on Windows: GDI+ bitmaps decoded from a memory
// copy of each file, cut with Bitmap::Clone, drawn stretched with smoothing.
#include <memory>
#include <string>

#include "platform/win32/gui/skin/gdiplus_include.h"
#include "skin/skin_image.h"

namespace zeltar::gui {

class GdiplusImage : public SkinImage {
public:
    // memory: the global block the bitmap was decoded from, or null; freed
    // after the bitmap, which reads from it for as long as it lives.
    GdiplusImage(std::unique_ptr<Gdiplus::Bitmap> bitmap, HGLOBAL memory);
    ~GdiplusImage() override;
    int Width() const override;
    int Height() const override;
    Gdiplus::Bitmap& Bitmap() const { return *bitmap_; }

private:
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    HGLOBAL memory_;
};

class GdiplusCodec : public ImageCodec {
public:
    std::unique_ptr<SkinImage> LoadImageFile(const std::string& path) override;
    std::unique_ptr<SkinImage> CopyArea(const SkinImage& source, int x, int y, int width, int height) override;
};

// The GDI+ image behind a skin image (every skin image on Windows is one).
Gdiplus::Image* GdiplusOf(const SkinImage* image);

// Draws image (none draws nothing) into (x, y, width, height): pixel for
// pixel at its own size, else scaled with high-quality bicubic filtering.
void DrawStretched(HDC dc, Gdiplus::Image* image, int x, int y, int width, int height);

}  // namespace zeltar::gui
