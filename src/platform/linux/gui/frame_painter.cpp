#include "platform/linux/gui/frame_painter.h"

#include "skin/bmp_codec.h"
#include "skin/progress_fill.h"

namespace zeltar::x11 {

namespace {

// The same image drawn whole into a rectangle.
void DrawWhole(RgbPixels& frame, const SkinImage* image, const ControlRect& to) {
    if (image == nullptr) return;
    DrawImage(frame, image, 0, 0, image->Width(), image->Height(), to.x, to.y, to.width, to.height);
}

// The empty bar, and over it as much of the fill as the value reveals; the
// fill keeps its pixels across and is only squeezed down.
void DrawBar(RgbPixels& frame, const SkinBar& bar) {
    DrawWhole(frame, bar.background.get(), bar.rect);
    if (bar.fill == nullptr) return;
    const int f = ProgressFillWidth(bar.value, bar.minimum, bar.maximum, bar.rect.width, bar.fill->Width());
    if (f <= 0) return;
    DrawImage(frame, bar.fill.get(), 0, 0, f, bar.fill->Height(), bar.rect.x, bar.rect.y, f, bar.rect.height);
}

}  // namespace

void DrawImage(RgbPixels& frame, const SkinImage* image, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
               int dh) {
    const auto* pixels = dynamic_cast<const PixelImage*>(image);
    if (pixels == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    if (sx < 0 || sy < 0 || sx > pixels->Width() - sw || sy > pixels->Height() - sh) return;
    for (int row = 0; row < dh; ++row) {
        const int y = dy + row;
        if (y < 0 || y >= frame.height) continue;
        const int fromY = sy + static_cast<int>(static_cast<long long>(row) * sh / dh);
        for (int column = 0; column < dw; ++column) {
            const int x = dx + column;
            if (x < 0 || x >= frame.width) continue;
            const int fromX = sx + static_cast<int>(static_cast<long long>(column) * sw / dw);
            frame.pixels[static_cast<size_t>(y) * frame.width + x] = pixels->At(fromX, fromY);
        }
    }
}

RgbPixels PaintFrame(const SkinImage* background, const std::vector<const SkinButton*>& buttons,
                     const SkinBar& bar, const std::vector<const SkinLabel*>& labels) {
    RgbPixels frame;
    if (background == nullptr) return frame;
    frame.width = background->Width();
    frame.height = background->Height();
    frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, 0);
    DrawWhole(frame, background, ControlRect{0, 0, frame.width, frame.height});
    for (const SkinButton* button : buttons) {
        if (button->visible) DrawWhole(frame, ButtonFaceImage(*button), button->rect);
    }
    if (bar.visible) DrawBar(frame, bar);
    for (const SkinLabel* label : labels) {
        if (label->visible) DrawWhole(frame, label->slice.get(), label->rect);
    }
    return frame;
}

}  // namespace zeltar::x11
