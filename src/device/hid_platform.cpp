/*
 * Decides which error codes earn a retry, and gives a backend handle one owner that passes it on
 * by move and closes it.
 */
#include "device/hid_platform.h"

#include <utility>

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

ScopedHidHandle::ScopedHidHandle(HidPlatform& platform, HidHandle handle) : platform_(&platform), handle_(handle) {}

ScopedHidHandle::~ScopedHidHandle() { Reset(); }

ScopedHidHandle::ScopedHidHandle(ScopedHidHandle&& other) noexcept
    : platform_(other.platform_), handle_(std::exchange(other.handle_, kNoHidHandle)) {}

ScopedHidHandle& ScopedHidHandle::operator=(ScopedHidHandle&& other) noexcept {
    if (this != &other) {
        // Must precede the change of platform_, because the old handle has to be closed by its own
        // backend.
        Reset();
        platform_ = other.platform_;
        handle_ = std::exchange(other.handle_, kNoHidHandle);
    }
    return *this;
}

void ScopedHidHandle::Reset() {
    // Emptied before Close, so a repeated Reset finds nothing to close.
    const HidHandle handle = std::exchange(handle_, kNoHidHandle);
    if (handle != kNoHidHandle) platform_->Close(handle);
}

}  // namespace zeltar
