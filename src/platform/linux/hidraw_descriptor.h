#pragma once
// Reads the usage page and usage of the first top-level Application
// collection from a HID report descriptor, as the Windows HID class driver
// reports them for a collection's capabilities.
#include <cstdint>
#include <vector>

namespace zeltar {

struct CollectionUsage {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
};

// False when the descriptor holds no top-level Application collection or
// breaks off (or is malformed) before the first one.
bool FindApplicationCollection(const std::vector<uint8_t>& descriptor, CollectionUsage& found);

}  // namespace zeltar
