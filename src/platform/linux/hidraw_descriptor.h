#pragma once
// Reads the usage page and usage of every top-level Application collection
// from a HID report descriptor, as the Windows HID class driver reports them
// for each collection's capabilities.
#include <cstdint>
#include <vector>

namespace zeltar {

struct CollectionUsage {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
};

inline bool operator==(const CollectionUsage& a, const CollectionUsage& b) {
    return a.usagePage == b.usagePage && a.usage == b.usage;
}

// The top-level Application collections in the order they open. A
// descriptor that breaks off or is malformed yields the ones opened before
// that point, so an empty list means none was found there.
std::vector<CollectionUsage> FindApplicationCollections(const std::vector<uint8_t>& descriptor);

}  // namespace zeltar
