/*
 * Gathers the platform's functions into a SessionHost that keeps only a pointer to system. With
 * kNotUsed, openNativeBackend is left as SessionHost initialises it, and CreateNativeHidPlatform
 * is not handed over.
 */
#include "frontend/platform_session_host.h"

#include "base/single_instance.h"
#include "device/native_hid_platform.h"

namespace zeltar {

SessionHost PlatformSessionHost(SystemServices& system, PlatformMouse mouse) {
    SessionHost host;
    host.system = &system;
    if (mouse == PlatformMouse::kUsed) host.openNativeBackend = CreateNativeHidPlatform;
    host.acquireSingleInstance = [] { return AcquireSingleInstance(kSingleInstanceName); };
    host.environment = PlatformEnvironmentVariable;
    host.accessDeniedHelp = NativeAccessDeniedHelp();
    return host;
}

}  // namespace zeltar
