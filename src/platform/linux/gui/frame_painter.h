#pragma once
// Paints the window's pixels in memory: the background, then the visible
// buttons, the progress bar and the labels' slices. The labels' texts are
// drawn afterwards by the X server with a core font.
#include <vector>

#include "platform/linux/gui/skin_controls.h"
#include "skin/bmp_decoder.h"

namespace zeltar::x11 {

// Draws the area (sx, sy, sw, sh) of image stretched into (dx, dy, dw, dh)
// of frame, nearest pixel, clipped to the frame. Images other than the
// pixel codec's draw nothing.
void DrawImage(RgbPixels& frame, const SkinImage* image, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
               int dh);

// The whole frame at the size of background (black where it is null).
RgbPixels PaintFrame(const SkinImage* background, const std::vector<const SkinButton*>& buttons,
                     const SkinBar& bar, const std::vector<const SkinLabel*>& labels);

}  // namespace zeltar::x11
