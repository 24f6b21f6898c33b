#include "app/device_detection.h"

#include "base/version_text.h"
#include "device/device_link.h"
#include "package/firmware_package.h"

namespace zeltar {

namespace {

void StoreModelCode(UpdaterContext& ctx, const CommandResult& result, const ModelCodeBytes& bytes) {
    ctx.inputs.modelCodeText = result.Done() ? ModelCodeText(bytes) : std::string();
}

// The long search: each attempt looks for the bootloader, then for the
// mouse in its normal mode, which a user may plug in meanwhile.
int SearchPatiently(UpdaterContext& ctx) {
    for (int attempt = 0; attempt < kPatientBootloaderSearch.attempts && !ctx.Ended(); ++attempt) {
        if (ctx.link.FindHidDevice(kBootloaderProductId) == 1) return kDeviceModeBootloader;
        if (ctx.link.FindHidDevice(kNormalProductId) == 1) return kDeviceModeNormal;
        ctx.clock.WaitMs(kPatientBootloaderSearch.waitMs);
    }
    return kDeviceModeNone;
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
    // The normal mode is tried at once; while the long search goes on it is
    // looked for again after each look for the bootloader.
    if (ctx.link.FindHidDevice(kNormalProductId) == 1) {
        deviceMode = kDeviceModeNormal;
        return 1;
    }
    ctx.link.CloseHidDevice();
    if (ctx.link.LastFindFault().error == HidError::kAccessDenied) {
        ctx.inputs.mouseNotPermitted = true;
        deviceMode = kDeviceModeNone;
        return 0;
    }
    deviceMode = SearchOnSchedule(ctx, kBootloaderProductId, kQuickBootloaderSearch) ? kDeviceModeBootloader
                                                                                     : kDeviceModeNone;
    if (deviceMode == kDeviceModeNone && !ctx.Ended()) {
        ctx.ShowMessageAndWait(kBootloaderMessageCaption, kBootloaderMessageText);
        ctx.SetWaiting(true);
        deviceMode = SearchPatiently(ctx);
        ctx.SetWaiting(false);
    }
    return deviceMode == kDeviceModeNone ? 0 : 1;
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
    ctx.inputs.deviceFirmwareVersion = FirmwareVersionOf(record);
    ctx.inputs.deviceVersionText = VersionText(ctx.inputs.deviceFirmwareVersion);
    return 1;
}

std::string ModelCodeText(const ModelCodeBytes& bytes) {
    return ModelCodeBytesToText(std::string(bytes.begin(), bytes.end()));
}

}  // namespace zeltar
