/*
 * Maps platform error codes and the mouse's status bytes onto one small set of errors, and turns
 * the result into text. Both mappings keep the original number and its kind beside the error, so
 * causes that share an error can still be told apart in the text. The functions use only constant
 * tables and their arguments, so they need no order of calls.
 */
#include "device/hid_error.h"

#include "device/hid_platform.h"

namespace zeltar {

namespace {

// Indexed by the value of HidError, so the entries must stay in the enum's order.
const char* const kErrorNames[] = {"none", "time-out", "device gone", "access denied", "I/O error",
                                   "short answer", "busy", "refused", "other"};
const char* const kNumberKindNames[] = {"", "errno", "error", "status", "bytes"};

// The Win32 codes that a HID device's feature calls and opens leave; any
// other code is kOther.
struct WindowsErrorMapping {
    uint32_t code;
    HidError error;
};

const WindowsErrorMapping kWindowsErrors[] = {
    {2, HidError::kDeviceGone},     // ERROR_FILE_NOT_FOUND: the path went with the device
    {kErrorAccessDenied, HidError::kAccessDenied},
    {kErrorNotReady, HidError::kBusy},
    {kErrorCrc, HidError::kIoError},
    {kErrorWriteFault, HidError::kIoError},
    {30, HidError::kIoError},       // ERROR_READ_FAULT
    {kErrorGeneralFailure, HidError::kIoError},
    {32, HidError::kAccessDenied},  // ERROR_SHARING_VIOLATION: another program holds it alone
    {55, HidError::kDeviceGone},    // ERROR_DEV_NOT_EXIST
    {121, HidError::kTimeout},      // ERROR_SEM_TIMEOUT
    {170, HidError::kBusy},         // ERROR_BUSY
    {258, HidError::kTimeout},      // WAIT_TIMEOUT
    {433, HidError::kDeviceGone},   // ERROR_NO_SUCH_DEVICE
    {1117, HidError::kIoError},     // ERROR_IO_DEVICE
    {kErrorDeviceNotConnected, HidError::kDeviceGone},
    {1460, HidError::kTimeout},     // ERROR_TIMEOUT
    {1617, HidError::kDeviceGone},  // ERROR_DEVICE_REMOVED
    {kErrorFunctionFailed, HidError::kIoError},
};

constexpr uint8_t kFirstBusyStatus = 3;
constexpr uint8_t kLastBusyStatus = 4;

}  // namespace

const char* HidErrorName(HidError error) {
    const auto index = static_cast<size_t>(error);
    return index < sizeof kErrorNames / sizeof kErrorNames[0] ? kErrorNames[index] : "other";
}

const char* HidNumberKindName(HidNumberKind kind) {
    const auto index = static_cast<size_t>(kind);
    return index < sizeof kNumberKindNames / sizeof kNumberKindNames[0] ? kNumberKindNames[index] : "";
}

HidFault FaultOfWindowsError(uint32_t code) {
    // Stands when no entry matches: 87 comes out as kOther, with 87 kept as the number.
    HidError error = HidError::kOther;
    for (const auto& mapping : kWindowsErrors) {
        if (mapping.code == code) error = mapping.error;
    }
    return {error, HidNumberKind::kWindowsError, code};
}

// A done status would come out as refused here, so the caller has to rule it out first, as
// ExchangeCommand does.
HidFault FaultOfStatus(uint8_t status) {
    const bool busy = status >= kFirstBusyStatus && status <= kLastBusyStatus;
    return {busy ? HidError::kBusy : HidError::kRefused, HidNumberKind::kStatus, status};
}

std::string DescribeHidFault(const HidFault& fault) {
    if (fault.error == HidError::kNone) return {};
    std::string text = HidErrorName(fault.error);
    // Without a number kind the name stands alone. A status of 3 becomes "busy, status 3".
    if (fault.numberKind != HidNumberKind::kNone) {
        text += ", ";
        text += HidNumberKindName(fault.numberKind);
        text += ' ';
        text += std::to_string(fault.number);
    }
    return text;
}

}  // namespace zeltar
