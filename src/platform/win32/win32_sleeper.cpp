#include "platform/win32/win32_sleeper.h"

#include <windows.h>
#include <timeapi.h>

namespace zeltar {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

HANDLE CreateHighResolutionTimer() {
    return CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
}

// A thread waits on its own timer: a timer set by one thread while another
// waits on it would end the other's wait early.
struct ThreadTimer {
    HANDLE handle = CreateHighResolutionTimer();
    ~ThreadTimer() {
        if (handle != nullptr) CloseHandle(handle);
    }
};

void SleepWholeMilliseconds(uint64_t microseconds) {
    // Rounded up: a wait of the protocol may run long, never short.
    Sleep(static_cast<DWORD>((microseconds + 999) / 1000));
}

}  // namespace

Win32Sleeper::Win32Sleeper() {
    HANDLE probe = CreateHighResolutionTimer();
    highResolution_ = probe != nullptr;
    if (probe != nullptr) CloseHandle(probe);
    if (!highResolution_) timeBeginPeriod(1);
}

Win32Sleeper::~Win32Sleeper() {
    if (!highResolution_) timeEndPeriod(1);
}

void Win32Sleeper::SleepMicroseconds(uint64_t microseconds) {
    if (!highResolution_) {
        SleepWholeMilliseconds(microseconds);
        return;
    }
    thread_local ThreadTimer timer;
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(microseconds * 10);  // relative, in 100 ns units
    if (timer.handle == nullptr || !SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
        SleepWholeMilliseconds(microseconds);
        return;
    }
    WaitForSingleObject(timer.handle, INFINITE);
}

std::unique_ptr<Sleeper> CreatePlatformSleeper() { return std::make_unique<Win32Sleeper>(); }

}  // namespace zeltar
