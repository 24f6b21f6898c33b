#include "app/flash_sequence.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/device_detection.h"
#include "app/end_notice.h"
#include "app/not_permitted.h"
#include "app/screens.h"
#include "app/write_hold.h"
#include "base/byte_order.h"
#include "device/bootloader_commands.h"
#include "device/commands.h"
#include "device/device_link.h"

namespace zeltar {

namespace {

// Every failure writes its one line and then its cause, shows the problem
// screen (which also closes the device link and drops the offer) and ends
// the sequence.
int Fail(UpdaterContext& ctx, const char* message, const FailureCause& cause) {
    ctx.log.Write("%s", message);
    ctx.log.Write("%s", CauseLine(cause).c_str());
    ctx.RecordFailureCause(cause);
    LetSleepAndShutdownGo(ctx);
    ShowScreen06(ctx);
    return 0;
}

FailureCause CheckCause(const char* step, std::string what) {
    FailureCause cause;
    cause.step = step;
    cause.what = std::move(what);
    return cause;
}

// The bootloader's search gives no answer to explain, only how often it
// looked, and whether the user may not open what it found.
FailureCause SearchCause(UpdaterContext& ctx) {
    FailureCause cause = CheckCause(kStepBootloaderSearch, "not found");
    cause.fault = ctx.link.LastFindFault();
    cause.tries = kPatientBootloaderSearch.attempts;
    return cause;
}

// The search after the enter-bootloader request. A bootloader that this
// user may not open (a rule for the firmware's product id alone) is said at
// once in the window, and the search goes on: the user may fix it in time.
bool SearchForBootloader(UpdaterContext& ctx) {
    bool told = false;
    const auto tellOnce = [&ctx, &told] {
        if (told || ctx.settings.accessDeniedHelp.empty() || ctx.link.LastFindFault().error != HidError::kAccessDenied) return;
        told = true;
        ctx.ui.RunOnUi([&ctx] { ctx.ShowNotice(kBootloaderNotPermittedNotice); });
    };
    const bool found = SearchOnSchedule(ctx, kBootloaderProductId, kPatientBootloaderSearch, tellOnce);
    if (told) ctx.ui.RunOnUi([&ctx] { ctx.WithdrawNotice(kBootloaderNotPermittedNotice); });
    return found;
}

std::string Hex16(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

// An image whose block count does not fit its buffer would send memory
// beyond it; such an image is refused before anything is written.
bool ImageIsSendable(const FirmwareImage& image) {
    return image.imageBuffer != nullptr && image.blockCount <= kMaxBlocks;
}

// The result of the block's write, or of its confirmation; step names which.
CommandResult WriteAndConfirm(UpdaterContext& ctx, int index, const ReportIdPair& ids, const char*& step) {
    const uint8_t* block = ctx.inputs.firmware.Block(index);
    const uint8_t number = BlockNumberOf(index);
    step = kStepWrite;
    const CommandResult written = WriteBlock(ctx.link, block, number, ids);
    if (!written.Done() || !ConfirmsBlock(ctx.inputs.modelCodeText, index)) return written;
    step = kStepConfirm;
    return MakeSureBlock(ctx.link, block, number, ids);
}

// The info record starts with the vendor id and the product id, little-endian.
uint16_t RecordWord(const BldrInfoRecord& record, size_t offset) { return LoadLe16(record.data() + offset); }

}  // namespace

uint8_t BlockNumberOf(int index) { return static_cast<uint8_t>((index + kFirstBlockNumber) % 256); }

int32_t ProgressAfterBlock(int index, int32_t blockCount) {
    return static_cast<int32_t>(static_cast<int64_t>(index) * 100 / blockCount) + kProgressAfterStart;
}

bool ConfirmsBlock(const std::string& modelCode, int index) {
    return modelCode == "R500" || index < kConfirmedBlocksOtherModels;
}

int EnterBootloaderAndFlash(UpdaterContext& ctx) {
    HoldOffSleepAndShutdown(ctx);
    const CommandResult request = SendBlRequest(ctx.link);
    if (!request.Answered()) return Fail(ctx, kMsgBlRequestFailed, CauseOfCommand(kStepBootloaderRequest, request));
    // The application firmware's handle is of no further use.
    ctx.link.CloseHidDevice();
    if (!SearchForBootloader(ctx)) return Fail(ctx, kMsgOpenBldrFailed, SearchCause(ctx));
    ctx.clock.WaitMs(kBootloaderSettleMs);

    const ReportIdPair ids = ReportIdPairFor(ctx.inputs.modelCodeText);
    const CommandResult echo = SendBldrEcho(ctx.link, ctx.inputs.firmware.Block(0), ids);
    if (!echo.Done()) return Fail(ctx, kMsgEchoFailed, CauseOfCommand(kStepEcho, echo));
    BldrInfoRecord info{};
    const CommandResult infoResult = GetBldrInfo(ctx.link, info, ids);
    if (!infoResult.Done()) return Fail(ctx, kMsgInfoFailed, CauseOfCommand(kStepBootloaderInfo, infoResult));
    const uint16_t vendorId = RecordWord(info, 0);
    const uint16_t productId = RecordWord(info, 2);
    if (vendorId != kVendorId || productId != kBootloaderProductId) {
        return Fail(ctx, kMsgInfoVidPidFailed,
                    CheckCause(kStepBootloaderInfo, "reports vendor " + Hex16(vendorId) + " product " + Hex16(productId)));
    }
    ctx.clock.WaitMs(kChecksToStartWaitMs);
    FlashFirmware(ctx);
    return 1;
}

int FlashFirmware(UpdaterContext& ctx) {
    FirmwareImage& image = ctx.inputs.firmware;
    const ReportIdPair ids = ReportIdPairFor(ctx.inputs.modelCodeText);
    if (!ImageIsSendable(image))
        return Fail(ctx, kMsgStartFailed, CheckCause(kStepStart, "the image's blocks do not fit its buffer"));
    const CommandResult start = SendBldrStart(ctx.link, image.blockCount, image.imageChecksum, ids);
    if (!start.Done()) return Fail(ctx, kMsgStartFailed, CauseOfCommand(kStepStart, start));
    ctx.progressPercent = kProgressAfterStart;

    for (int index = 0; index < image.blockCount; ++index) {
        const char* step = kStepWrite;
        const CommandResult result = WriteAndConfirm(ctx, index, ids, step);
        // The failed block's progress is shown too, before the failure.
        ShowProgress(ctx, ProgressAfterBlock(index, image.blockCount));
        // After a confirmed block this pause follows the confirmation's own
        // wait, and the progress shown in between takes nothing from it.
        ctx.clock.ContinueWaitMs(kAfterBlockWaitMs);
        if (!result.Done()) return Fail(ctx, kMsgBlockFailed, CauseOfCommand(step, result, index));
    }

    ctx.clock.ContinueWaitMs(kBeforeCompleteWaitMs);
    const CommandResult complete = SendBldrComplete(ctx.link, ids);
    if (!complete.Done()) return Fail(ctx, kMsgCompleteFailed, CauseOfCommand(kStepComplete, complete));
    LetSleepAndShutdownGo(ctx);
    ShowScreen07(ctx);
    ctx.clock.WaitMs(kCompletedScreenMs);
    ShowScreen09(ctx);
    return 1;
}

void StartEnterBootloaderWorker(UpdaterContext& ctx) {
    if (ctx.WorkerRunning() || !ctx.BeginWrite()) return;
    ShowScreen10(ctx);
    ctx.StartWorker([](UpdaterContext& c) { EnterBootloaderAndFlash(c); });
}

void StartFlashOnlyWorker(UpdaterContext& ctx) {
    const auto flash = [](UpdaterContext& c) {
        HoldOffSleepAndShutdown(c);
        FlashFirmware(c);
    };
    // The run's own thread found the mouse in its bootloader: the flash
    // follows on it at once.
    const bool here = ctx.OnWorker();
    if ((!here && ctx.WorkerRunning()) || !ctx.BeginWrite()) return;
    ShowScreen10(ctx);
    if (here) {
        flash(ctx);
    } else {
        ctx.StartWorker(flash);
    }
}

}  // namespace zeltar
