#include "app/screens.h"

#include "app/screen_layouts.h"
#include "base/version_text.h"
#include "device/commands.h"
#include "device/device_link.h"

namespace zeltar {

namespace {

void LayOut(UpdaterContext& ctx, ScreenId screen) {
    ctx.ui.RunOnUi([&ctx, screen] {
        // A run ended before its write stops on its way: the window has gone.
        if (ctx.Ended()) return;
        const RunInputs& in = ctx.inputs;
        const ScreenTexts texts{in.configuredVersion, in.deviceVersionText, in.firmware.fileVersionText};
        LayOutScreen(ctx.view, screen, texts);
        ctx.ScreenShown(screen);
    });
}

bool MouseCameBack(UpdaterContext& ctx) {
    return ctx.link.FindHidDevice(kNormalProductId) == 1 || SearchOnSchedule(ctx, kNormalProductId, kReturnSearch);
}

}  // namespace

void ShowScreen01(UpdaterContext& ctx) { LayOut(ctx, ScreenId::Screen01); }
void ShowScreen02(UpdaterContext& ctx) { LayOut(ctx, ScreenId::Screen02); }
void ShowScreen03(UpdaterContext& ctx) { LayOut(ctx, ScreenId::Screen03); }
void ShowScreen04(UpdaterContext& ctx) { LayOut(ctx, ScreenId::Screen04); }
void ShowScreen05(UpdaterContext& ctx) { LayOut(ctx, ScreenId::Screen05); }

void ShowScreen06(UpdaterContext& ctx) {
    ctx.updateMode = kUpdateModeNone;
    LayOut(ctx, ScreenId::Screen06);
    ctx.link.CloseHidDevice();
}

void ShowScreen07(UpdaterContext& ctx) {
    ctx.updateMode = kUpdateModeCompleted;
    LayOut(ctx, ScreenId::Screen07);
}

void ShowScreen09(UpdaterContext& ctx) {
    LayOut(ctx, ScreenId::Screen09);
    // The bootloader's handle is of no further use.
    ctx.link.CloseHidDevice();
    if (!MouseCameBack(ctx)) {
        ShowScreen06(ctx);
        return;
    }
    // Only the label shows the new version; the context keeps the old one,
    // and what the mouse reported for front ends that judge the update.
    VersionRecord record{};
    const bool versionRead = QueryFirmwareVersion(ctx.link, record).Done();
    if (versionRead) ctx.versionAfterUpdate = FirmwareVersionOf(record);
    const std::string text = versionRead ? VersionText(FirmwareVersionOf(record)) : std::string(kUnknownVersionText);
    const int32_t reported = ctx.versionAfterUpdate.load();
    const bool confirmed = reported == ctx.inputs.firmware.fileFirmwareVersion;
    ctx.ui.RunOnUi([&ctx, &text, confirmed, reported] {
        ctx.view.SetLabelSkinFont(ControlId::DeviceLabel);
        ctx.view.SetLabelText(ControlId::DeviceLabel, text);
        // The skin's words cannot tell whether the mouse took the package's version: the window says it.
        if (!confirmed) ctx.AnnounceUnconfirmedUpdate(reported);
        ctx.ShowVersionAfterUpdate(text);
    });
}

void ShowScreen10(UpdaterContext& ctx) { LayOut(ctx, ScreenId::Screen10); }

void ShowScreen11(UpdaterContext& ctx) { LayOut(ctx, ScreenId::Screen11); }

void ShowProgress(UpdaterContext& ctx, int32_t percent) {
    ctx.progressPercent = percent;
    // The flow's last value, 101, is passed on as it is: the windows show it within 0 to 100 (ShownProgress).
    ctx.ui.RunOnUi([&ctx, percent] { ctx.view.SetBarValue(percent); });
}

}  // namespace zeltar
