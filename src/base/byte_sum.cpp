/*
 * Adds up the bytes in order; with size 0, data is not read and the sum is 0.
 */
#include "base/byte_sum.h"

namespace zeltar {

uint32_t ByteSum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    return sum;
}

}  // namespace zeltar
