/*
 * Measures the updater's waits purely from the times its caller passes in. Request looks the
 * command up in the step table, marks it as pending and checks the pause that ends with it; the
 * first Read after it checks the command's own wait; Answered stores the moment from which a later
 * pause is counted. These calls are expected in that order for each command, with times that never
 * run backwards, since differences are unsigned. ModeShown starts a new bootloader session.
 */
#include "mandated_waits.h"

#include "app/flash_sequence.h"
#include "device/bootloader_commands.h"
#include "device/commands.h"

namespace zeltar {

namespace {

struct Step {
    uint8_t code;
    bool bootloader;
    const char* wait;  // the step of a short wait of this command
    uint32_t waitMs;
};

constexpr Step kSteps[] = {
    {kModelCodeCommand.code, false, "the wait after the model code request", kModelCodeCommand.waitMs},
    {kFirmwareVersionCommand.code, false, "the wait after the firmware version request",
     kFirmwareVersionCommand.waitMs},
    {kEnterBootloaderCommand.code, false, "the wait after the enter-bootloader request",
     kEnterBootloaderCommand.waitMs},
    {kModelCodeCommand.code, true, "the wait after the bootloader's model code request", kModelCodeCommand.waitMs},
    {kEchoCommand.code, true, "the wait after the echo", kEchoCommand.waitMs},
    {kBldrInfoCommand.code, true, "the wait after the bootloader info request", kBldrInfoCommand.waitMs},
    {kBldrStartCommand.code, true, "the wait after the start command", kBldrStartCommand.waitMs},
    {kWriteBlockCommand.code, true, "the wait after a block's write", kWriteBlockCommand.waitMs},
    {kReadBlockCommand.code, true, "the wait after a block's read-back request", kReadBlockCommand.waitMs},
    {kBldrCompleteCommand.code, true, "the wait after the complete command", kBldrCompleteCommand.waitMs},
};

// The mode is part of the key because the model code command is listed for both modes. Null means
// that the command has no timed wait.
const Step* StepOf(uint8_t code, bool bootloader) {
    for (const Step& step : kSteps) {
        if (step.code == code && step.bootloader == bootloader) return &step;
    }
    return nullptr;
}

constexpr size_t kBlockNumberOffset = 2;

// Adding 256 before the remainder keeps the result in 0 to 255: with a first block number of 20,
// number 25 gives 5 and number 19 wraps to 255, never to the -1 that stands for no block yet.
int BlockIndexOf(uint8_t number) { return (number + 256 - kFirstBlockNumber) % 256; }

}  // namespace

std::string Describe(const ShortWait& wait) {
    const std::string block = wait.block < 0 ? std::string("before the first block") : "block " + std::to_string(wait.block);
    return "short wait: " + wait.step + ", " + block + ": " + std::to_string(wait.measuredMs) + " ms, at least " +
           std::to_string(wait.requiredMs) + " ms";
}

void MandatedWaits::ModeShown(bool bootloader, uint64_t nowMs) {
    // Normal mode changes nothing here, so the moment the complete command was answered survives
    // the restart until the first timed request in normal mode uses it.
    if (!bootloader) return;
    bootloaderShownMs_ = nowMs;
    infoAnsweredMs_.reset();
    blockAnsweredMs_.reset();
    block_ = -1;
}

std::optional<ShortWait> MandatedWaits::Request(const uint8_t* report, size_t length, bool bootloader,
                                                uint64_t nowMs) {
    const Step* step = length > kCommandOffset ? StepOf(report[kCommandOffset], bootloader) : nullptr;
    // A command without a step also cancels the pending read; otherwise its answer would be timed
    // against an older request.
    pendingRead_ = step != nullptr;
    answering_ = step != nullptr ? step->code : 0;
    answeringInBootloader_ = bootloader;
    if (step == nullptr) return std::nullopt;
    pendingStep_ = step->wait;
    pendingWaitMs_ = step->waitMs;
    pendingSinceMs_ = nowMs;

    std::optional<ShortWait> found;
    if (!bootloader) {
        if (completeAnsweredMs_) found = Check("the time on screen 07", *completeAnsweredMs_, nowMs, kCompletedScreenMs);
        // Cleared after one use, so only the first timed request after the completed update is
        // held to the screen time.
        completeAnsweredMs_.reset();
        return found;
    }
    if (step->code == kEchoCommand.code && bootloaderShownMs_) {
        found = Check("the bootloader's settling before the echo", *bootloaderShownMs_, nowMs, kBootloaderSettleMs);
    } else if (step->code == kBldrStartCommand.code && infoAnsweredMs_) {
        found = Check("the pause between the checks and start", *infoAnsweredMs_, nowMs, kChecksToStartWaitMs);
    } else if (step->code == kWriteBlockCommand.code && length > kBlockNumberOffset) {
        const int index = BlockIndexOf(report[kBlockNumberOffset]);
        // A rewrite of the block just read back follows at once.
        if (index != block_) {
            // The check has to come before block_ changes, because Check copies block_ into its
            // result: a short pause between blocks 5 and 6 is reported for block 5.
            if (blockAnsweredMs_) found = Check("the pause after a block", *blockAnsweredMs_, nowMs, PauseAfterBlockMs());
            block_ = index;
            // Until the new block is answered there is no moment to measure from, so a complete
            // command sent before that is not timed here.
            blockAnsweredMs_.reset();
        }
    } else if (step->code == kBldrCompleteCommand.code && blockAnsweredMs_) {
        found = Check("the pause before complete", *blockAnsweredMs_, nowMs, PauseAfterBlockMs() + kBeforeCompleteWaitMs);
    }
    return found;
}

std::optional<ShortWait> MandatedWaits::Read(uint64_t nowMs) {
    if (!pendingRead_) return std::nullopt;
    // Only the first read counts; repeated reads for the same answer are not timed again.
    pendingRead_ = false;
    return Check(pendingStep_, pendingSinceMs_, nowMs, pendingWaitMs_);
}

void MandatedWaits::Answered(uint64_t nowMs) {
    if (!answeringInBootloader_) return;
    if (answering_ == kWriteBlockCommand.code || answering_ == kReadBlockCommand.code) {
        // Each answer to a write or read-back moves this moment on, so the pause runs from the
        // block's last answer. The flag follows that same answer: a rewrite after a read-back
        // drops the confirmation's extra pause until the block is read back again.
        blockAnsweredMs_ = nowMs;
        blockReadBack_ = answering_ == kReadBlockCommand.code;
    } else if (answering_ == kBldrInfoCommand.code) {
        infoAnsweredMs_ = nowMs;
    } else if (answering_ == kBldrCompleteCommand.code) {
        completeAnsweredMs_ = nowMs;
    }
}

std::optional<ShortWait> MandatedWaits::Check(const char* step, uint64_t sinceMs, uint64_t nowMs,
                                              uint64_t requiredMs) {
    ++timed_;
    const uint64_t measured = nowMs - sinceMs;
    // Exactly the required time is enough: with 70 ms required, 70 passes and 69 is short.
    if (measured >= requiredMs) return std::nullopt;
    ++short_;
    return ShortWait{step, block_, measured, requiredMs};
}

uint64_t MandatedWaits::PauseAfterBlockMs() const {
    return kAfterBlockWaitMs + (blockReadBack_ ? kConfirmWaitMs : 0);
}

}  // namespace zeltar
