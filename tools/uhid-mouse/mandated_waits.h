#pragma once
// The waits the updater owes the mouse, timed on the mouse's own clock:
// each command's wait from its request to the first read of its answer, the
// pause after every block (from the block's last answer to the next
// block's write, with the confirmation's pause when it was read back), the
// pause before the complete command, the bootloader's settling time before
// the echo, the pause between the checks and the start command, and the
// time on screen 07 before the mouse, back in normal mode, is asked again.
// A wait that ends too early is a short wait, with its step, its block and
// the time it took. Each moment is taken so that the time measured is never
// less than the updater's: a request and a read when the mouse takes them
// up (later than they came), an answer and the devices shown before they
// reach the updater.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zeltar {

struct ShortWait {
    std::string step;
    // The index of the last block written when the wait began (block number
    // less 20), or -1 before the first block.
    int block;
    uint64_t measuredMs;
    uint64_t requiredMs;
};

// "short wait: the pause after a block, block 89: 59 ms, at least 70 ms"
std::string Describe(const ShortWait& wait);

class MandatedWaits {
public:
    // The mouse shows its normal mode's or its bootloader's devices.
    void ModeShown(bool bootloader, uint64_t nowMs);
    // A feature report was sent to the mouse; a short wait that ended with it.
    std::optional<ShortWait> Request(const uint8_t* report, size_t length, bool bootloader, uint64_t nowMs);
    // A feature report is read; a short wait that ended with it.
    std::optional<ShortWait> Read(uint64_t nowMs);
    // The read is answered.
    void Answered(uint64_t nowMs);

    // How many waits were timed, and how many of them were short.
    int Timed() const { return timed_; }
    int Short() const { return short_; }

private:
    std::optional<ShortWait> Check(const char* step, uint64_t sinceMs, uint64_t nowMs, uint64_t requiredMs);
    uint64_t PauseAfterBlockMs() const;

    // The request whose answer is awaited: its step, wait and time.
    const char* pendingStep_ = nullptr;
    uint32_t pendingWaitMs_ = 0;
    uint64_t pendingSinceMs_ = 0;
    bool pendingRead_ = false;
    // The command the latest answers belong to.
    uint8_t answering_ = 0;
    bool answeringInBootloader_ = false;

    int block_ = -1;
    bool blockReadBack_ = false;
    std::optional<uint64_t> blockAnsweredMs_;
    std::optional<uint64_t> bootloaderShownMs_;
    std::optional<uint64_t> infoAnsweredMs_;
    std::optional<uint64_t> completeAnsweredMs_;

    int timed_ = 0;
    int short_ = 0;
};

}  // namespace zeltar
