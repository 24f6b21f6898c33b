#pragma once
// How much of the progress bar's fill image a value reveals.
#include <cstdint>

namespace zeltar {

// The width in pixels of the fill drawn from the bar's left edge: the share
// (value - minimum) / (maximum - minimum), taken as a 32-bit float, of the
// client width, truncated toward zero. No fill (0) below the minimum or for
// an empty range; never wider than the fill image, so a value above the
// maximum shows the full bar.
int ProgressFillWidth(int32_t value, int32_t minimum, int32_t maximum, int clientWidth, int fillImageWidth);

}  // namespace zeltar
