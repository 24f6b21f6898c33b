// The sysfs uevent reader over any uevent text.
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/linux/hidraw_sysfs.h"

using namespace zeltar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    ParseHidId(std::string(reinterpret_cast<const char*>(data), size), vendorId, productId);
    return 0;
}
