#include "platform/linux/hidraw_descriptor.h"

#include <cstddef>

namespace zeltar {

namespace {

constexpr uint8_t kLongItemPrefix = 0xFE;

enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };
// Tags of the items that matter here.
constexpr uint8_t kMainCollection = 0xA;
constexpr uint8_t kMainEndCollection = 0xC;
constexpr uint8_t kGlobalUsagePage = 0x0;
constexpr uint8_t kGlobalPush = 0xA;
constexpr uint8_t kGlobalPop = 0xB;
constexpr uint8_t kLocalUsage = 0x0;
constexpr uint8_t kLocalUsageMinimum = 0x1;
constexpr uint32_t kApplicationCollection = 0x01;
// Nesting of Push beyond this is taken as a malformed descriptor.
constexpr size_t kMaxPushDepth = 64;

struct PendingUsage {
    bool present = false;
    uint32_t value = 0;
    bool extended = false;  // a 4-byte usage carries its own usage page
};

uint32_t ItemData(const uint8_t* data, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(data[i]) << (8 * i);
    return value;
}

}  // namespace

std::vector<CollectionUsage> FindApplicationCollections(const std::vector<uint8_t>& descriptor) {
    std::vector<CollectionUsage> found;
    uint16_t usagePage = 0;
    std::vector<uint16_t> pushedPages;
    PendingUsage firstUsage;
    int depth = 0;
    size_t pos = 0;
    while (pos < descriptor.size()) {
        const uint8_t prefix = descriptor[pos];
        if (prefix == kLongItemPrefix) {
            // Long items carry their size in the next byte; none of them matters here.
            if (pos + 3 > descriptor.size()) return found;
            size_t longSize = descriptor[pos + 1];
            if (pos + 3 + longSize > descriptor.size()) return found;
            pos += 3 + longSize;
            continue;
        }
        static const size_t kSizes[] = {0, 1, 2, 4};
        const size_t size = kSizes[prefix & 0x3];
        const auto type = static_cast<uint8_t>((prefix >> 2) & 0x3);
        const auto tag = static_cast<uint8_t>(prefix >> 4);
        if (pos + 1 + size > descriptor.size()) return found;
        const uint32_t value = ItemData(descriptor.data() + pos + 1, size);
        pos += 1 + size;

        if (type == kGlobal) {
            if (tag == kGlobalUsagePage) {
                usagePage = static_cast<uint16_t>(value);
            } else if (tag == kGlobalPush) {
                if (pushedPages.size() >= kMaxPushDepth) return found;
                pushedPages.push_back(usagePage);
            } else if (tag == kGlobalPop) {
                if (pushedPages.empty()) return found;
                usagePage = pushedPages.back();
                pushedPages.pop_back();
            }
        } else if (type == kLocal) {
            if ((tag == kLocalUsage || tag == kLocalUsageMinimum) && !firstUsage.present)
                firstUsage = PendingUsage{true, value, size == 4};
        } else if (type == kMain) {
            if (tag == kMainCollection) {
                if (depth == 0 && value == kApplicationCollection) {
                    // A short usage takes the usage page in force at the main
                    // item, so a page given after the usage still applies.
                    CollectionUsage collection;
                    collection.usagePage =
                        firstUsage.extended ? static_cast<uint16_t>(firstUsage.value >> 16) : usagePage;
                    collection.usage = static_cast<uint16_t>(firstUsage.value);
                    found.push_back(collection);
                }
                ++depth;
            } else if (tag == kMainEndCollection) {
                if (depth == 0) return found;
                --depth;
            }
            // Local items apply to the next main item only.
            firstUsage = PendingUsage{};
        }
    }
    return found;
}

}  // namespace zeltar
