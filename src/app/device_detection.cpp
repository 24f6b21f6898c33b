#include "app/device_detection.h"

#include "base/version_text.h"
#include "device/device_link.h"
#include "package/firmware_package.h"

namespace zeltar {

namespace {

bool FindBootloader(int& deviceMode) {
    if (FindHidDevice(kBootloaderProductId) != 1) return false;
    deviceMode = kDeviceModeBootloader;
    return true;
}

void StoreModelCode(UpdaterContext& ctx, uint8_t result, const ModelCodeBytes& bytes) {
    ctx.modelCodeText = result == 1 ? ModelCodeText(bytes) : std::string();
}

}  // namespace

int LocateDevice(UpdaterContext& ctx, int& deviceMode) {
    // The normal mode is tried once: a mouse that comes back in normal mode
    // during the waits below is not looked for.
    if (FindHidDevice(kNormalProductId) == 1) {
        deviceMode = kDeviceModeNormal;
        return 1;
    }
    CloseHidDevice();
    for (int pass = 0; pass < kQuickBootloaderPasses; ++pass) {
        if (FindBootloader(deviceMode)) return 1;
        ctx.clock.WaitMs(kQuickPassWaitMs);
    }
    ctx.ui.RunOnUi([&ctx] { ctx.view.ShowMessage(kBootloaderMessageCaption, kBootloaderMessageText); });
    for (int attempt = 0; attempt < kPatientBootloaderAttempts; ++attempt) {
        if (FindBootloader(deviceMode)) return 1;
        ctx.clock.WaitMs(kPatientAttemptWaitMs);
    }
    deviceMode = kDeviceModeNone;
    return 0;
}

int ReadDeviceIdentity(UpdaterContext& ctx, int deviceMode) {
    ModelCodeBytes code{};
    if (deviceMode == kDeviceModeBootloader) {
        // The bootloader does not report a version: it stays 0 and empty.
        StoreModelCode(ctx, QueryBldrModelCode(code), code);
        return 1;
    }
    StoreModelCode(ctx, QueryModelCode(code), code);
    VersionRecord record{};
    if (QueryFirmwareVersion(record) != 1) return 0;
    ctx.deviceFirmwareVersion = FirmwareVersionOf(record);
    ctx.deviceVersionText = VersionText(ctx.deviceFirmwareVersion);
    return 1;
}

std::string ModelCodeText(const ModelCodeBytes& bytes) {
    return ModelCodeBytesToText(std::string(bytes.begin(), bytes.end()));
}

}  // namespace zeltar
