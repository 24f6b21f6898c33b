#pragma once
// The session's host on the platform the program runs on, filled in one
// place for every updater program. It is made only of pieces that each
// platform defines behind a declaration below the front ends (the HID
// backend and the access words in device/native_hid_platform.h, the lock in
// base/single_instance.h, the environment in base/system_services.h), so
// each platform's programs get that platform's host from this one function.
// Tests fill their own hosts and replace its functions.
#include "base/system_services.h"
#include "frontend/updater_session.h"

namespace zeltar {

// Whether a program may talk to the mouse on the HID bus; the Windows demo
// only ever simulates it.
enum class PlatformMouse { kUsed, kNotUsed };

// The host with the platform's system (which must outlive the session),
// HID backend (unless mouse says not), single-instance lock, environment and
// words on how a user gets permission to open the mouse. A program that
// simulates adds its MouseSimulation.
SessionHost PlatformSessionHost(SystemServices& system, PlatformMouse mouse = PlatformMouse::kUsed);

}  // namespace zeltar
