#pragma once
// Firmware versions are 16-bit numbers in hundredths (308 is version 3.08).
#include <cstdint>
#include <string>

namespace zeltar {

// The version as shown to the user: the exact two-decimal form of V / 100
// ("3.08", "0.05", "10.00", "655.35").
std::string VersionText(uint16_t version);

// What screen 09 shows when the mouse's version cannot be read.
constexpr const char* kUnknownVersionText = "-.--";

}  // namespace zeltar
