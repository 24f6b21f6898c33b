#include "platform/linux/hidraw_errors.h"

#include <cerrno>

#include "device/hid_platform.h"

namespace zeltar {

namespace {

// What the kernel's USB HID driver returns from a feature report's control
// transfer, and what the device link should make of it:
//
// | errno                              | code                     | class     |
// |------------------------------------|--------------------------|-----------|
// | EPIPE (the device stalled)         | ERROR_FUNCTION_FAILED    | retryable |
// | EPROTO, EILSEQ, ETIME, EOVERFLOW   | ERROR_CRC (bus errors)   | retryable |
// | ETIMEDOUT, EAGAIN, EBUSY, EINTR    | ERROR_NOT_READY          | retryable |
// | EIO                                | ERROR_WRITE_FAULT        | retryable |
// | EINVAL                             | ERROR_INVALID_PARAMETER  | retryable |
// | EACCES, EPERM                      | ERROR_ACCESS_DENIED      | final     |
// | ENODEV, ENXIO, ESHUTDOWN (unplug)  | ERROR_DEVICE_NOT_CONNECTED | final   |
// | anything else                      | ERROR_GEN_FAILURE        | final     |
struct ErrnoMapping {
    int err;
    uint32_t code;
};

const ErrnoMapping kErrnoMappings[] = {
    {EPIPE, kErrorFunctionFailed},
    {EPROTO, kErrorCrc},
    {EILSEQ, kErrorCrc},
    {ETIME, kErrorCrc},
    {EOVERFLOW, kErrorCrc},
    {ETIMEDOUT, kErrorNotReady},
    {EAGAIN, kErrorNotReady},
    {EBUSY, kErrorNotReady},
    {EINTR, kErrorNotReady},
    {EIO, kErrorWriteFault},
    {EINVAL, kErrorInvalidParameter},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {ENODEV, kErrorDeviceNotConnected},
    {ENXIO, kErrorDeviceNotConnected},
    {ESHUTDOWN, kErrorDeviceNotConnected},
};

}  // namespace

uint32_t HidrawErrorCode(int err) {
    for (const auto& mapping : kErrnoMappings) {
        if (mapping.err == err) return mapping.code;
    }
    return kErrorGeneralFailure;
}

}  // namespace zeltar
