#pragma once
// The entry point of every fuzz target, called by libFuzzer or by the
// replay driver with one input at a time. Returns 0.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
