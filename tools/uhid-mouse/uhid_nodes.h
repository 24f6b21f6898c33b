#pragma once
// The HID devices the mouse presents in each mode, each with the report
// descriptor a real mouse of this kind has.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/simulated_mouse.h"

namespace zeltar {

enum class MouseMode { kAbsent, kNormal, kBootloader };

struct UhidNode {
    std::string name;
    uint16_t productId;
    std::vector<uint8_t> descriptor;
    bool carriesCommands;  // its feature reports go to the mouse's model
};

std::vector<UhidNode> NodesFor(MouseMode mode, const SimProfile& profile);

}  // namespace zeltar
