#include "platform/win32/gui/skin/gdiplus_codec.h"

#include <cstdint>
#include <cstring>

#include "platform/win32/wide_text.h"

namespace zeltar::gui {

namespace {

// A skin bitmap is a few hundred kilobytes; anything far larger is not one.
constexpr DWORD kMaxImageFileBytes = 64u * 1024u * 1024u;

// The whole file in a new fixed global block, or null.
HGLOBAL ReadIntoGlobalMemory(const std::string& path, DWORD& size) {
    HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    HGLOBAL memory = nullptr;
    LARGE_INTEGER length{};
    if (GetFileSizeEx(file, &length) && length.QuadPart > 0 && length.QuadPart <= kMaxImageFileBytes) {
        size = static_cast<DWORD>(length.QuadPart);
        memory = GlobalAlloc(GMEM_FIXED, size);
        DWORD read = 0;
        if (memory != nullptr && (!ReadFile(file, memory, size, &read, nullptr) || read != size)) {
            GlobalFree(memory);
            memory = nullptr;
        }
    }
    CloseHandle(file);
    return memory;
}

}  // namespace

GdiplusImage::GdiplusImage(std::unique_ptr<Gdiplus::Bitmap> bitmap, HGLOBAL memory)
    : bitmap_(std::move(bitmap)), memory_(memory) {}

GdiplusImage::~GdiplusImage() {
    bitmap_.reset();
    if (memory_ != nullptr) GlobalFree(memory_);
}

int GdiplusImage::Width() const { return static_cast<int>(bitmap_->GetWidth()); }
int GdiplusImage::Height() const { return static_cast<int>(bitmap_->GetHeight()); }

std::unique_ptr<SkinImage> GdiplusCodec::LoadImageFile(const std::string& path) {
    DWORD size = 0;
    HGLOBAL memory = ReadIntoGlobalMemory(path, size);
    if (memory == nullptr) return nullptr;
    // The stream does not own the block: the image frees it after the bitmap.
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(memory, FALSE, &stream))) {
        GlobalFree(memory);
        return nullptr;
    }
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(stream);
    stream->Release();  // the bitmap keeps its own reference
    if (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetFlags() == 0 || bitmap->GetWidth() == 0 ||
        bitmap->GetHeight() == 0) {
        bitmap.reset();
        GlobalFree(memory);
        return nullptr;
    }
    return std::make_unique<GdiplusImage>(std::move(bitmap), memory);
}

std::unique_ptr<SkinImage> GdiplusCodec::CopyArea(const SkinImage& source, int x, int y, int width, int height) {
    const auto& from = static_cast<const GdiplusImage&>(source);
    // Format 0 keeps the source's own pixel format.
    std::unique_ptr<Gdiplus::Bitmap> piece(from.Bitmap().Clone(x, y, width, height, 0));
    if (piece == nullptr || piece->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return std::make_unique<GdiplusImage>(std::move(piece), nullptr);
}

Gdiplus::Image* GdiplusOf(const SkinImage* image) {
    return image != nullptr ? &static_cast<const GdiplusImage*>(image)->Bitmap() : nullptr;
}

void DrawStretched(HDC dc, Gdiplus::Image* image, int x, int y, int width, int height) {
    if (image == nullptr) return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    if (static_cast<UINT>(width) == image->GetWidth() && static_cast<UINT>(height) == image->GetHeight()) {
        // One image pixel per screen pixel: copied as it is.
        graphics.DrawImage(image, x, y, width, height);
        return;
    }
    // Scaled to the screen's DPI: each screen pixel blends the image pixels
    // around its centre, and the edges repeat themselves mirrored instead of
    // fading into the transparent outside.
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    Gdiplus::ImageAttributes edges;
    edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    graphics.DrawImage(image, Gdiplus::Rect(x, y, width, height), 0, 0, static_cast<INT>(image->GetWidth()),
                       static_cast<INT>(image->GetHeight()), Gdiplus::UnitPixel, &edges);
}

}  // namespace zeltar::gui
