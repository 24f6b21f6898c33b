#pragma once
// Maps the errors of the kernel's hidraw interface onto the Windows error
// codes that the device link understands (see the table in the .cpp).
#include <cstdint>

namespace zeltar {

uint32_t HidrawErrorCode(int err);

}  // namespace zeltar
