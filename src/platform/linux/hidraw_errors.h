#pragma once
// Maps the errors of the kernel's hidraw interface onto the Windows error
// codes that decide the device link's retries, and onto the HID layer's
// errors that say why (see the table in the .cpp).
#include <cstdint>

#include "device/hid_error.h"

namespace zeltar {

uint32_t HidrawErrorCode(int err);
// The HID layer's fault, with errno as its number.
HidFault HidrawFault(int err);

}  // namespace zeltar
