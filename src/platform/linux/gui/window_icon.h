#pragma once
// The program's icon for the window manager (_NET_WM_ICON): each size as
// its width, its height, then ARGB pixels row by row. Generated at build
// time from the Windows program's icon file.
#include <cstddef>
#include <cstdint>

namespace zeltar::x11 {

extern const uint32_t kWindowIcon[];
extern const size_t kWindowIconLength;

}  // namespace zeltar::x11
