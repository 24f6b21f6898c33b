#pragma once
// Why an exchange with the mouse failed, in the HID layer's own terms: a
// small set of errors that every backend maps its platform's codes onto,
// with the platform's number kept beside it for the log.
#include <cstdint>
#include <string>

namespace zeltar {

enum class HidError : uint8_t {
    kNone,
    kTimeout,       // the mouse did not answer in time
    kDeviceGone,    // unplugged, or the link holds no device
    kAccessDenied,  // this user may not open or use it
    kIoError,       // the transfer failed on the bus or in the driver
    kShortAnswer,   // the mouse answered with fewer bytes than asked
    kBusy,          // the mouse still reported busy when the transport gave up
    kRefused,       // the mouse answered with a status other than done
    kOther,         // anything else; the platform's number says what
};

// "time-out", "device gone", "access denied", "I/O error", "short answer",
// "busy", "refused", "other"; "none" for kNone.
const char* HidErrorName(HidError error);

// What the number beside an error is.
enum class HidNumberKind : uint8_t {
    kNone,
    kErrno,         // Linux
    kWindowsError,  // a Win32 error code (Windows, the simulated mouse)
    kStatus,        // the status byte of the mouse's answer
    kBytes,         // how many bytes a short answer carried
};

// "errno", "error", "status", "bytes"; "" for kNone.
const char* HidNumberKindName(HidNumberKind kind);

struct HidFault {
    HidError error = HidError::kNone;
    HidNumberKind numberKind = HidNumberKind::kNone;
    int64_t number = 0;
};

inline bool operator==(const HidFault& a, const HidFault& b) {
    return a.error == b.error && a.numberKind == b.numberKind && a.number == b.number;
}
inline bool operator!=(const HidFault& a, const HidFault& b) { return !(a == b); }

// A Win32 error code as the HID layer sees it (the codes of hid_platform.h
// and the others that the HID class driver returns).
HidFault FaultOfWindowsError(uint32_t code);
// A status byte other than done: 3 and 4 are busy, the rest refused.
HidFault FaultOfStatus(uint8_t status);

// "time-out, errno 110"; "device gone" when there is no number; "" for kNone.
std::string DescribeHidFault(const HidFault& fault);

}  // namespace zeltar
