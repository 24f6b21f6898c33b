// The HID report descriptor parser over any descriptor: it must never read
// past the bytes it was given (AddressSanitizer watches a copy of exactly
// their size).
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/linux/hidraw_descriptor.h"

using namespace zeltar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> descriptor(data, data + size);
    FindApplicationCollections(descriptor);
    return 0;
}
