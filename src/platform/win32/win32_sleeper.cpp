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

// A relative time in the system's units of 100 ns, as its timers and
// sleeps take it (negative: from now).
LARGE_INTEGER FromNow(uint64_t microseconds) {
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(microseconds * 10);
    return due;
}

void SleepWholeMilliseconds(uint64_t microseconds) {
    // Rounded up: a wait of the protocol may run long, never short.
    Sleep(static_cast<DWORD>((microseconds + 999) / 1000));
}

// The system library's own sleep, which Sleep makes in whole milliseconds.
using DelayExecution = LONG(WINAPI*)(BOOLEAN alertable, const LARGE_INTEGER* interval);

HMODULE SystemLibrary() { return GetModuleHandleW(L"ntdll.dll"); }

DelayExecution SystemSleep() {
    const HMODULE ntdll = SystemLibrary();
    if (ntdll == nullptr) return nullptr;
    return reinterpret_cast<DelayExecution>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDelayExecution")));
}

// Wine tells itself by the version query that its system library exports.
bool RunsUnderWine() {
    const HMODULE ntdll = SystemLibrary();
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool HasHighResolutionTimer() {
    HANDLE probe = CreateHighResolutionTimer();
    if (probe == nullptr) return false;
    CloseHandle(probe);
    return true;
}

}  // namespace

Win32Sleeper::Method Win32Sleeper::BestMethod() {
    if (RunsUnderWine() && SystemSleep() != nullptr) return Method::HostSleep;
    if (HasHighResolutionTimer()) return Method::HighResolutionTimer;
    return Method::TickSleep;
}

Win32Sleeper::Win32Sleeper(Method method) : method_(method) {
    if (method_ == Method::TickSleep) timeBeginPeriod(1);
}

Win32Sleeper::~Win32Sleeper() {
    if (method_ == Method::TickSleep) timeEndPeriod(1);
}

void Win32Sleeper::SleepMicroseconds(uint64_t microseconds) {
    LARGE_INTEGER due = FromNow(microseconds);
    switch (method_) {
        case Method::HostSleep: {
            static const DelayExecution sleep = SystemSleep();
            if (sleep != nullptr) {
                sleep(FALSE, &due);
                return;
            }
            break;
        }
        case Method::HighResolutionTimer: {
            thread_local ThreadTimer timer;
            if (timer.handle != nullptr && SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
                WaitForSingleObject(timer.handle, INFINITE);
                return;
            }
            break;
        }
        case Method::TickSleep:
            break;
    }
    SleepWholeMilliseconds(microseconds);
}

std::unique_ptr<Sleeper> CreatePlatformSleeper() { return std::make_unique<Win32Sleeper>(); }

}  // namespace zeltar
