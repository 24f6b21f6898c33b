#pragma once
// The mouse's flash as the bootloader sees it: the firmware is written and
// read back in blocks of this size, and holds at most this many of them.
// The package format and the device protocol both count in these blocks.

namespace zeltar {

constexpr int kBlockSize = 1024;
constexpr int kMaxBlocks = 120;

}  // namespace zeltar
