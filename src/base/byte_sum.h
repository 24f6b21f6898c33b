#pragma once
// The checksum of the firmware package and of the bootloader's blocks: the
// sum of the bytes, kept modulo 2^32 (a block's sum travels as its low 16
// bits).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeltar {

uint32_t ByteSum(const uint8_t* data, size_t size);

inline uint32_t ByteSum(const std::vector<uint8_t>& data) { return ByteSum(data.data(), data.size()); }

}  // namespace zeltar
