#pragma once
// The entry point of every fuzz target, called by libFuzzer or by the
// replay driver with one input at a time. Returns 0. Beside it, what the
// targets' checks share.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace zeltar::fuzz {

// How many characters the text holds, a byte that is no UTF-8 counting as one.
inline size_t CodePoints(const std::string& utf8) {
    size_t count = 0;
    for (size_t pos = 0; pos < utf8.size(); ++count) {
        uint32_t cp = 0;
        DecodeUtf8(utf8, pos, cp);
    }
    return count;
}

}  // namespace zeltar::fuzz
