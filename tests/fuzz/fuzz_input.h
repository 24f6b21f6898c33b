#pragma once
// The fuzzer's bytes read as a stream of choices. Once the bytes run out
// every read gives zero, so a harness never has to ask how much is left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zeltar::fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return position_ >= size_; }

    uint8_t Byte() { return Empty() ? 0 : data_[position_++]; }

    uint32_t Le32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(Byte()) << shift;
        return value;
    }

    // Copies up to n bytes into out and zero-fills the rest.
    void Fill(uint8_t* out, size_t n) {
        const size_t count = std::min(n, size_ - std::min(position_, size_));
        if (count > 0) std::memcpy(out, data_ + position_, count);
        std::memset(out + count, 0, n - count);
        position_ += count;
    }

    // A piece of up to maxLength bytes, its length chosen by one byte.
    std::string Text(size_t maxLength) {
        std::string text(std::min<size_t>(Byte(), maxLength), '\0');
        Fill(reinterpret_cast<uint8_t*>(text.data()), text.size());
        return text;
    }

    // Everything not read yet.
    std::string Rest() {
        const size_t from = std::min(position_, size_);
        position_ = size_;
        return std::string(reinterpret_cast<const char*>(data_) + from, size_ - from);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace zeltar::fuzz
