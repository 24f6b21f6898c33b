#include "app/device_detection.h"

#include "base/version_text.h"
#include "device/device_link.h"
#include "package/firmware_package.h"

namespace zeltar {

namespace {

void StoreModelCode(UpdaterContext& ctx, const CommandResult& result, const ModelCodeBytes& bytes) {
    ctx.modelCodeText = result.Done() ? ModelCodeText(bytes) : std::string();
}

}  // namespace

bool SearchOnSchedule(UpdaterContext& ctx, uint16_t productId, const SearchSchedule& schedule,
                      const std::function<void()>& afterMiss) {
    for (int attempt = 0; attempt < schedule.attempts && !ctx.Ended(); ++attempt) {
        if (ctx.link.FindHidDevice(productId) == 1) return true;
        if (afterMiss) afterMiss();
        ctx.clock.WaitMs(schedule.waitMs);
    }
    return false;
}

int LocateDevice(UpdaterContext& ctx, int& deviceMode) {
    // The normal mode is tried once: a mouse that comes back in normal mode
    // during the waits below is not looked for.
    if (ctx.link.FindHidDevice(kNormalProductId) == 1) {
        deviceMode = kDeviceModeNormal;
        return 1;
    }
    ctx.link.CloseHidDevice();
    if (ctx.link.LastFindFault().error == HidError::kAccessDenied) {
        ctx.mouseNotPermitted = true;
        deviceMode = kDeviceModeNone;
        return 0;
    }
    bool found = SearchOnSchedule(ctx, kBootloaderProductId, kQuickBootloaderSearch);
    if (!found) {
        ctx.ui.RunOnUi([&ctx] { ctx.view.ShowMessage(kBootloaderMessageCaption, kBootloaderMessageText); });
        found = SearchOnSchedule(ctx, kBootloaderProductId, kPatientBootloaderSearch);
    }
    deviceMode = found ? kDeviceModeBootloader : kDeviceModeNone;
    return found ? 1 : 0;
}

int ReadDeviceIdentity(UpdaterContext& ctx, int deviceMode) {
    ModelCodeBytes code{};
    if (deviceMode == kDeviceModeBootloader) {
        // The bootloader does not report a version: it stays 0 and empty.
        StoreModelCode(ctx, QueryBldrModelCode(ctx.link, code), code);
        return 1;
    }
    StoreModelCode(ctx, QueryModelCode(ctx.link, code), code);
    VersionRecord record{};
    const CommandResult version = QueryFirmwareVersion(ctx.link, record);
    if (!version.Done()) {
        // Kept for the front ends that report the run; the log stays as it is.
        ctx.RecordFailureCause(CauseOfCommand(kStepFirmwareVersion, version));
        return 0;
    }
    ctx.deviceFirmwareVersion = FirmwareVersionOf(record);
    ctx.deviceVersionText = VersionText(ctx.deviceFirmwareVersion);
    return 1;
}

std::string ModelCodeText(const ModelCodeBytes& bytes) {
    return ModelCodeBytesToText(std::string(bytes.begin(), bytes.end()));
}

}  // namespace zeltar
