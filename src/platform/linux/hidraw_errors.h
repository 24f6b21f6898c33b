#pragma once
// Maps the errors of the kernel's hidraw interface onto the Windows error
// codes that decide the device link's retries, and onto the HID layer's
// errors that say why (see the table in the .cpp).
#include <cstdint>

#include "device/hid_error.h"
#include "device/hid_platform.h"

namespace zeltar {

uint32_t HidrawErrorCode(int err);
// The HID layer's fault, with errno as its number.
HidFault HidrawFault(int err);

// A node that refuses access (EACCES, EPERM) before udev has finished with
// it is not ready yet, not closed to the user: the search looks again.
constexpr uint32_t kUnsettledNodeErrorCode = kErrorNotReady;
HidFault UnsettledNodeFault(int err);

}  // namespace zeltar
