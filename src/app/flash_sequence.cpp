#include "app/flash_sequence.h"

#include "app/device_detection.h"
#include "app/screens.h"
#include "app/write_hold.h"
#include "base/byte_order.h"
#include "device/bootloader_commands.h"
#include "device/commands.h"
#include "device/device_link.h"

namespace zeltar {

namespace {

// Every failure writes its one line, shows the problem screen (which also
// closes the device link and drops the offer) and ends the sequence.
int Fail(UpdaterContext& ctx, const char* message) {
    ctx.log.Write("%s", message);
    LetSleepAndShutdownGo(ctx);
    ShowScreen06(ctx);
    return 0;
}

// An image whose block count does not fit its buffer would send memory
// beyond it; such an image is refused before anything is written.
bool ImageIsSendable(const FirmwareImage& image) {
    return image.imageBuffer != nullptr && image.blockCount <= kMaxBlocks;
}

CommandResult WriteAndConfirm(UpdaterContext& ctx, int index, const ReportIdPair& ids) {
    const uint8_t* block = ctx.firmware.Block(index);
    const uint8_t number = BlockNumberOf(index);
    const CommandResult written = WriteBlock(ctx.link, block, number, ids);
    if (!written.Done() || !ConfirmsBlock(ctx.modelCodeText, index)) return written;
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
    if (!SendBlRequest(ctx.link).Answered()) return Fail(ctx, kMsgBlRequestFailed);
    // The application firmware's handle is of no further use.
    ctx.link.CloseHidDevice();
    if (!SearchOnSchedule(ctx, kBootloaderProductId, kPatientBootloaderSearch)) return Fail(ctx, kMsgOpenBldrFailed);
    ctx.clock.WaitMs(kBootloaderSettleMs);

    const ReportIdPair ids = ReportIdPairFor(ctx.modelCodeText);
    if (!SendBldrEcho(ctx.link, ctx.firmware.Block(0), ids).Done()) return Fail(ctx, kMsgEchoFailed);
    BldrInfoRecord info{};
    if (!GetBldrInfo(ctx.link, info, ids).Done()) return Fail(ctx, kMsgInfoFailed);
    if (RecordWord(info, 0) != kVendorId || RecordWord(info, 2) != kBootloaderProductId) {
        return Fail(ctx, kMsgInfoVidPidFailed);
    }
    ctx.clock.WaitMs(kChecksToStartWaitMs);
    FlashFirmware(ctx);
    return 1;
}

int FlashFirmware(UpdaterContext& ctx) {
    FirmwareImage& image = ctx.firmware;
    const ReportIdPair ids = ReportIdPairFor(ctx.modelCodeText);
    if (!ImageIsSendable(image)) return Fail(ctx, kMsgStartFailed);
    if (!SendBldrStart(ctx.link, image.blockCount, image.imageChecksum, ids).Done())
        return Fail(ctx, kMsgStartFailed);
    ctx.progressPercent = kProgressAfterStart;

    for (int index = 0; index < image.blockCount; ++index) {
        const CommandResult result = WriteAndConfirm(ctx, index, ids);
        // The failed block's progress is shown too, before the failure.
        ShowProgress(ctx, ProgressAfterBlock(index, image.blockCount));
        // After a confirmed block this pause follows the confirmation's own
        // wait, and the progress shown in between takes nothing from it.
        ctx.clock.ContinueWaitMs(kAfterBlockWaitMs);
        if (!result.Done()) return Fail(ctx, kMsgBlockFailed);
    }

    ctx.clock.ContinueWaitMs(kBeforeCompleteWaitMs);
    if (!SendBldrComplete(ctx.link, ids).Done()) return Fail(ctx, kMsgCompleteFailed);
    LetSleepAndShutdownGo(ctx);
    ShowScreen07(ctx);
    ctx.clock.WaitMs(kCompletedScreenMs);
    ShowScreen09(ctx);
    return 1;
}

void StartEnterBootloaderWorker(UpdaterContext& ctx) {
    if (ctx.WorkerStarted()) return;
    ShowScreen10(ctx);
    ctx.StartWorker([](UpdaterContext& c) { EnterBootloaderAndFlash(c); });
}

void StartFlashOnlyWorker(UpdaterContext& ctx) {
    if (ctx.WorkerStarted()) return;
    ShowScreen10(ctx);
    ctx.StartWorker([](UpdaterContext& c) {
        HoldOffSleepAndShutdown(c);
        FlashFirmware(c);
    });
}

}  // namespace zeltar
