#include "app/startup_check.h"

#include <string>

#include "app/device_detection.h"
#include "app/screens.h"
#include "app/flash_sequence.h"
#include "app/not_permitted.h"
#include "package/firmware_config.h"
#include "package/firmware_package.h"

namespace zeltar {

namespace {


void CompareVersions(UpdaterContext& ctx) {
    const uint16_t file = ctx.inputs.firmware.fileFirmwareVersion;
    const uint16_t device = ctx.inputs.deviceFirmwareVersion;
    if (file == device) {
        ShowScreen03(ctx);
    } else if (file < device) {
        ctx.updateMode = kUpdateModeDowngrade;
        ShowScreen04(ctx);
    } else {
        ctx.updateMode = kUpdateModeUpdate;
        ShowScreen05(ctx);
    }
}

}  // namespace

void RunStartupCheck(UpdaterContext& ctx) {
    ctx.log.SetPath(GetLogFilePath(ctx.system));
    if (ctx.system.TopLevelWindowExists(kConfigurationSoftwareTitle)) {
        ShowScreen11(ctx);
        return;
    }

    std::string packageName;
    std::string configuredVersion;
    ConfigRefusal configRefusal = ConfigRefusal::kNone;
    if (!ReadFirmwareConfig(ctx.system, ctx.log, packageName, configuredVersion, &configRefusal)) {
        ctx.inputs.refusedFile = FirmwareConfigPath(ctx.system);
        ctx.inputs.refusalCause = DescribeConfigRefusal(configRefusal);
        ShowScreen01(ctx);
        return;
    }
    ctx.inputs.configuredVersion = configuredVersion;
    ctx.inputs.packageName = packageName;
    // The loader joins the name to the program folder.
    const std::string packagePath = std::string(1, ctx.system.PathSeparator()) + packageName;

    int deviceMode = kDeviceModeNone;
    const int located = LocateDevice(ctx, deviceMode);
    // Closed during the search: the window has gone, and nothing follows.
    if (ctx.Ended()) return;
    if (located == 0) {
        if (ctx.inputs.mouseNotPermitted && !ctx.settings.accessDeniedHelp.empty()) {
            ctx.ShowMessageAndWait(kBootloaderMessageCaption,
                                   NotPermittedText(ctx.link.LastFindDenied(), ctx.settings.accessDeniedHelp));
        }
        ShowScreen02(ctx);
        return;
    }
    ctx.inputs.deviceModeFound = deviceMode;
    if (ReadDeviceIdentity(ctx, deviceMode) == 0) {
        ShowScreen06(ctx);
        return;
    }
    PackageRefusal packageRefusal = PackageRefusal::kNone;
    if (!LoadFirmwarePackage(ctx.system, ctx.inputs.firmware, packagePath, ctx.inputs.modelCodeText,
                             &packageRefusal)) {
        ctx.inputs.refusedFile = FirmwarePackagePath(ctx.system, packagePath);
        ctx.inputs.refusalCause = DescribePackageRefusal(packageRefusal);
        ShowScreen01(ctx);
        return;
    }
    if (ctx.inputs.modelCodeText == kMinimumVersionModelCode &&
        ctx.inputs.firmware.fileFirmwareVersion < kMinimumFileVersion) {
        ShowScreen06(ctx);
        return;
    }

    if (deviceMode == kDeviceModeNormal) {
        CompareVersions(ctx);
    } else if (!ctx.settings.checkOnly) {
        // A mouse waiting in its bootloader (an interrupted update) is
        // flashed at once, without asking; a check only reports it.
        StartFlashOnlyWorker(ctx);
    }
}

void CloseUpdater(UpdaterContext& ctx) { ctx.RequestEndByUser(); }

void ConfirmUpdate(UpdaterContext& ctx) {
    // The offer stays in the update mode while its worker runs; a second
    // press then starts nothing (the start refuses a second worker).
    if (OffersFlash(ctx.updateMode)) {
        // The run's thread waits for the answer; a check that ran on this
        // thread has left the write to start here.
        if (!ctx.AcceptOffer()) StartEnterBootloaderWorker(ctx);
    } else {
        CloseUpdater(ctx);
    }
}

}  // namespace zeltar
