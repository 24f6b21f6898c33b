#include "platform/linux/hidraw_errors.h"

#include <cerrno>

#include "device/hid_platform.h"

namespace zeltar {

namespace {

// What the kernel's USB HID driver returns from a feature report's control
// transfer (and an open of the node), and what the device link should make
// of it:
//
// | errno                        | code                       | class     | HID error     |
// |------------------------------|----------------------------|-----------|---------------|
// | EPIPE (the device stalled)   | ERROR_FUNCTION_FAILED      | retryable | I/O error     |
// | EPROTO, EILSEQ, EOVERFLOW    | ERROR_CRC (bus errors)     | retryable | I/O error     |
// | ETIME (no answer on the bus) | ERROR_CRC                  | retryable | time-out      |
// | ETIMEDOUT                    | ERROR_NOT_READY            | retryable | time-out      |
// | EAGAIN, EBUSY                | ERROR_NOT_READY            | retryable | busy          |
// | EINTR                        | ERROR_NOT_READY            | retryable | other         |
// | EIO                          | ERROR_WRITE_FAULT          | retryable | I/O error     |
// | EINVAL                       | ERROR_INVALID_PARAMETER    | retryable | other         |
// | EACCES, EPERM                | ERROR_ACCESS_DENIED        | final     | access denied |
// | the same from an open of a   | ERROR_NOT_READY            | retryable | busy          |
// | node udev has not finished   |                            |           |               |
// | with (UnsettledNodeFault)    |                            |           |               |
// | ENODEV, ENXIO, ESHUTDOWN,    | ERROR_DEVICE_NOT_CONNECTED | final     | device gone   |
// | ENOENT (unplugged)           |                            |           |               |
// | anything else                | ERROR_GEN_FAILURE          | final     | other         |
struct ErrnoMapping {
    int err;
    uint32_t code;
    HidError error;
};

const ErrnoMapping kErrnoMappings[] = {
    {EPIPE, kErrorFunctionFailed, HidError::kIoError},
    {EPROTO, kErrorCrc, HidError::kIoError},
    {EILSEQ, kErrorCrc, HidError::kIoError},
    {ETIME, kErrorCrc, HidError::kTimeout},
    {EOVERFLOW, kErrorCrc, HidError::kIoError},
    {ETIMEDOUT, kErrorNotReady, HidError::kTimeout},
    {EAGAIN, kErrorNotReady, HidError::kBusy},
    {EBUSY, kErrorNotReady, HidError::kBusy},
    {EINTR, kErrorNotReady, HidError::kOther},
    {EIO, kErrorWriteFault, HidError::kIoError},
    {EINVAL, kErrorInvalidParameter, HidError::kOther},
    {EACCES, kErrorAccessDenied, HidError::kAccessDenied},
    {EPERM, kErrorAccessDenied, HidError::kAccessDenied},
    {ENODEV, kErrorDeviceNotConnected, HidError::kDeviceGone},
    {ENXIO, kErrorDeviceNotConnected, HidError::kDeviceGone},
    {ESHUTDOWN, kErrorDeviceNotConnected, HidError::kDeviceGone},
    {ENOENT, kErrorDeviceNotConnected, HidError::kDeviceGone},
};

const ErrnoMapping* MappingOf(int err) {
    for (const auto& mapping : kErrnoMappings) {
        if (mapping.err == err) return &mapping;
    }
    return nullptr;
}

}  // namespace

uint32_t HidrawErrorCode(int err) {
    const ErrnoMapping* mapping = MappingOf(err);
    return mapping ? mapping->code : kErrorGeneralFailure;
}

HidFault HidrawFault(int err) {
    const ErrnoMapping* mapping = MappingOf(err);
    return {mapping ? mapping->error : HidError::kOther, HidNumberKind::kErrno, err};
}

HidFault UnsettledNodeFault(int err) { return {HidError::kBusy, HidNumberKind::kErrno, err}; }

}  // namespace zeltar
