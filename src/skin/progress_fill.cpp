/*
 * Turns a value's share of its range into a pixel width: 50 in 0..200 over 300 pixels gives 0.25,
 * so 75.
 */
#include "skin/progress_fill.h"

#include <cmath>

namespace zeltar {

int ProgressFillWidth(int32_t value, int32_t minimum, int32_t maximum, int clientWidth, int fillImageWidth) {
    const double done = static_cast<double>(value) - static_cast<double>(minimum);
    const double span = static_cast<double>(maximum) - static_cast<double>(minimum);
    const float ratio = static_cast<float>(done / span);
    // An empty range divides by zero; the infinity or NaN must not reach the int cast.
    if (!std::isfinite(ratio)) return 0;
    const double width = std::trunc(static_cast<double>(ratio) * static_cast<double>(clientWidth));
    if (!(width > 0)) return 0;
    if (width > fillImageWidth) return fillImageWidth > 0 ? fillImageWidth : 0;
    return static_cast<int>(width);
}

}  // namespace zeltar
