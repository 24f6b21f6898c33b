#pragma once
// An InputFile over bytes held in memory: the package tool checks packages
// it has read itself, and tests feed the package loader and the skin's
// decoder without touching the disk.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/system_services.h"

namespace zeltar {

class ByteInputFile : public InputFile {
public:
    explicit ByteInputFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() override { return bytes_.size(); }
    size_t Read(void* buffer, size_t n) override {
        const size_t count = std::min(n, bytes_.size() - position_);
        if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }
    bool Seek(uint64_t offset) override {
        if (offset > bytes_.size()) return false;
        position_ = static_cast<size_t>(offset);
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

}  // namespace zeltar
