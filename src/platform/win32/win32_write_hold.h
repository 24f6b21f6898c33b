#pragma once
// Sleep and shutdown held off on Windows while the mouse is written: the
// thread's execution state keeps the system awake, and the dialog of the
// thread that takes the hold (the UI thread) gives the shutdown screen its
// reason and answers the end of the session with a refusal.
#include <windows.h>

#include <memory>

#include "base/system_services.h"

namespace zeltar {

// The reason the system shows beside the program when it is asked to shut down.
constexpr wchar_t kShutdownBlockReason[] = L"Updating the mouse's firmware. Do not switch off.";

// Held off until the hold goes; on the calling thread, whose dialog, if it
// has one, refuses the end of the session meanwhile.
std::unique_ptr<SleepShutdownHold> HoldOffSleepAndShutdownOnThisThread();

// For the dialog's WM_QUERYENDSESSION: true while a hold refuses the end of
// the session on this window.
bool EndSessionHeldOff(HWND window);

}  // namespace zeltar
