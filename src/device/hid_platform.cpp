#include "device/hid_platform.h"

namespace zeltar {

bool IsRetryableError(uint32_t code) {
    switch (code) {
    case kErrorNotReady:
    case kErrorCrc:
    case kErrorWriteFault:
    case kErrorInvalidParameter:
    case kErrorFunctionFailed:
        return true;
    default:
        return false;
    }
}

}  // namespace zeltar
