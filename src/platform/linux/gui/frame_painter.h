#pragma once
// Paints the window's pixels in memory: the background, then the visible
// buttons, the progress bar and the labels' slices, for the whole frame or
// for one area of it. The labels' texts are drawn afterwards through Xft.
#include <vector>

#include "platform/linux/gui/skin_controls.h"
#include "skin/bmp_decoder.h"

namespace zeltar::x11 {

// Draws the area (sx, sy, sw, sh) of image stretched into (dx, dy, dw, dh)
// of frame, nearest pixel, clipped to the frame. Images other than the
// pixel codec's draw nothing.
void DrawImage(RgbPixels& frame, const SkinImage* image, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
               int dh);

// The pixels of area (in the frame's coordinates, inside the frame of the
// background's size) as the whole frame has them; empty when background is null.
RgbPixels PaintArea(const ControlRect& area, const SkinImage* background, const std::vector<const SkinButton*>& buttons,
                    const SkinBar& bar, const std::vector<const SkinLabel*>& labels);

// The whole frame at the size of background (empty when it is null).
RgbPixels PaintFrame(const SkinImage* background, const std::vector<const SkinButton*>& buttons,
                     const SkinBar& bar, const std::vector<const SkinLabel*>& labels);

// The columns of the bar that change when its value goes from one to another:
// only the fill's edge moves. Empty (zero width) when nothing changes.
ControlRect BarChange(const SkinBar& bar, int fromValue, int toValue);

}  // namespace zeltar::x11
