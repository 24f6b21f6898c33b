/*
 * Composes the window's picture as 32-bit pixels in memory, without a drawing library. PaintArea
 * allocates a buffer for one rectangle of the frame and paints the controls into it back to front,
 * clipped to that rectangle; PaintFrame is the same with the background's full size. DrawImageInto
 * does the pixel work for them and for DrawImage. BarChange gives the strip to repaint after the
 * bar's value changes.
 */
#include "platform/linux/gui/frame_painter.h"

#include <algorithm>
#include <cstdlib>

#include "skin/bmp_codec.h"
#include "skin/progress_fill.h"

namespace zeltar::x11 {

namespace {

// Pixels of the frame held for one area of it, whose top-left corner is
// (left, top) in the frame.
struct AreaPixels {
    RgbPixels& pixels;
    int left;
    int top;
};

void DrawImageInto(AreaPixels& to, const SkinImage* image, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
                   int dh) {
    const auto* source = dynamic_cast<const PixelImage*>(image);
    if (source == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // A source part that sticks out of the image is refused whole, not clipped, so the reads below
    // stay within its pixels. Comparing with Width() - sw avoids the overflow that sx + sw could
    // have.
    if (sx < 0 || sy < 0 || sx > source->Width() - sw || sy > source->Height() - sh) return;
    // Only the rows and columns of the destination that fall in the area.
    const int firstRow = std::max(0, to.top - dy);
    const int endRow = std::min(dh, to.top + to.pixels.height - dy);
    // For an area 20 wide at left 50 and an image drawn 100 wide at dx 40, columns 10 to 29 are
    // drawn: the first is max(0, 50 - 40) = 10 and the exclusive end is min(100, 50 + 20 - 40) =
    // 30.
    const int firstColumn = std::max(0, to.left - dx);
    const int endColumn = std::min(dw, to.left + to.pixels.width - dx);
    if (firstRow >= endRow || firstColumn >= endColumn) return;
    const std::vector<uint32_t>& from = source->Pixels().pixels;
    const size_t fromStride = static_cast<size_t>(source->Width());
    for (int row = firstRow; row < endRow; ++row) {
        // Rows map by their place in the full destination, so an area repaint picks the same
        // source rows as a whole frame does. Ten rows squeezed into four take rows 0, 2, 5 and 7.
        const int fromY = sy + static_cast<int>(static_cast<long long>(row) * sh / dh);
        uint32_t* out = to.pixels.pixels.data() + static_cast<size_t>(dy + row - to.top) * to.pixels.width +
                        (dx + firstColumn - to.left);
        const uint32_t* in = from.data() + static_cast<size_t>(fromY) * fromStride + sx;
        if (sw == dw) {
            std::copy(in + firstColumn, in + endColumn, out);
            continue;
        }
        for (int column = firstColumn; column < endColumn; ++column) {
            *out++ = in[static_cast<long long>(column) * sw / dw];
        }
    }
}

// The same image drawn whole into a rectangle.
void DrawWhole(AreaPixels& to, const SkinImage* image, const ControlRect& rect) {
    if (image == nullptr) return;
    DrawImageInto(to, image, 0, 0, image->Width(), image->Height(), rect.x, rect.y, rect.width, rect.height);
}

int FillWidth(const SkinBar& bar, int value) {
    if (bar.fill == nullptr) return 0;
    return ProgressFillWidth(value, bar.minimum, bar.maximum, bar.rect.width, bar.fill->Width());
}

// The empty bar, and over it as much of the fill as the value reveals; the
// fill keeps its pixels across and is only squeezed down.
void DrawBar(AreaPixels& to, const SkinBar& bar) {
    DrawWhole(to, bar.background.get(), bar.rect);
    const int f = FillWidth(bar, bar.value);
    if (f <= 0) return;
    DrawImageInto(to, bar.fill.get(), 0, 0, f, bar.fill->Height(), bar.rect.x, bar.rect.y, f, bar.rect.height);
}

}  // namespace

void DrawImage(RgbPixels& frame, const SkinImage* image, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
               int dh) {
    AreaPixels whole{frame, 0, 0};
    DrawImageInto(whole, image, sx, sy, sw, sh, dx, dy, dw, dh);
}

RgbPixels PaintArea(const ControlRect& area, const SkinImage* background, const std::vector<const SkinButton*>& buttons,
                    const SkinBar& bar, const std::vector<const SkinLabel*>& labels) {
    RgbPixels pixels;
    if (background == nullptr || area.width <= 0 || area.height <= 0) return pixels;
    pixels.width = area.width;
    pixels.height = area.height;
    pixels.pixels.assign(static_cast<size_t>(area.width) * area.height, 0);
    AreaPixels to{pixels, area.x, area.y};
    DrawWhole(to, background, ControlRect{0, 0, background->Width(), background->Height()});
    for (const SkinButton* button : buttons) {
        if (button->visible) DrawWhole(to, ButtonFaceImage(*button), button->rect);
    }
    if (bar.visible) DrawBar(to, bar);
    for (const SkinLabel* label : labels) {
        if (label->visible) DrawWhole(to, label->slice.get(), label->rect);
    }
    return pixels;
}

RgbPixels PaintFrame(const SkinImage* background, const std::vector<const SkinButton*>& buttons,
                     const SkinBar& bar, const std::vector<const SkinLabel*>& labels) {
    if (background == nullptr) return {};
    return PaintArea(ControlRect{0, 0, background->Width(), background->Height()}, background, buttons, bar, labels);
}

// Both values are turned into fill widths first, so two values that reveal the same width give no
// change. Going from width 30 to 50, or back, on a bar at x 10 gives a strip at x 40, 20 wide.
ControlRect BarChange(const SkinBar& bar, int fromValue, int toValue) {
    const int from = std::max(0, FillWidth(bar, fromValue));
    const int to = std::max(0, FillWidth(bar, toValue));
    if (from == to) return {};
    return ControlRect{bar.rect.x + std::min(from, to), bar.rect.y, std::abs(to - from), bar.rect.height};
}

}  // namespace zeltar::x11
