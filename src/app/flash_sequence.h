#pragma once
// The flash sequence: takes the mouse through its bootloader and writes the
// firmware image block by block. It runs on the context's flash worker;
// its screens and progress go through the screen switches, which hand the
// view calls over to the UI thread.
#include <cstdint>

#include "app/updater_context.h"

namespace zeltar {

constexpr uint32_t kBootloaderSettleMs = 10000;
constexpr uint32_t kChecksToStartWaitMs = 1000;
constexpr int kFirstBlockNumber = 20;
// Models other than "R500" confirm only the blocks below this index.
constexpr int kConfirmedBlocksOtherModels = 88;
constexpr uint32_t kAfterBlockWaitMs = 70;
constexpr uint32_t kBeforeCompleteWaitMs = 200;
constexpr uint32_t kCompletedScreenMs = 6000;
constexpr int32_t kProgressAfterStart = 2;

// The failure messages, one log line each.
constexpr const char* kMsgBlRequestFailed = "send bl request failed";
constexpr const char* kMsgOpenBldrFailed = "Open bldr device failed";
constexpr const char* kMsgEchoFailed = "send bldr echo failed";
constexpr const char* kMsgInfoFailed = "get bldr info failed";
constexpr const char* kMsgInfoVidPidFailed = "get bldr info vid/pid is failed";
constexpr const char* kMsgStartFailed = "send bldr start failed";
constexpr const char* kMsgBlockFailed = "makesure_block failed";
constexpr const char* kMsgCompleteFailed = "send bldr complete failed";

// Block index i goes out as block number (i + 20) mod 256.
uint8_t BlockNumberOf(int index);
// The progress shown after block index i of blockCount.
int32_t ProgressAfterBlock(int index, int32_t blockCount);
// Whether block index i is read back to confirm it.
bool ConfirmsBlock(const std::string& modelCode, int index);

// Asks the application firmware for its bootloader, checks the bootloader
// and flashes. 1 when it reached FlashFirmware, 0 when it failed before.
int EnterBootloaderAndFlash(UpdaterContext& ctx);
// Start, every block, complete, then screens 07 and 09. 1 success, 0 failure.
int FlashFirmware(UpdaterContext& ctx);

// Begin the write (UpdaterContext::BeginWrite), show screen 10 and start the
// run's thread on it; the caller does not wait for it. Nothing starts while
// the run's thread runs, once a write has begun in this run, or once the run
// has ended. On the run's own thread
// (a check that found the mouse in its bootloader) the flash follows there.
void StartEnterBootloaderWorker(UpdaterContext& ctx);
void StartFlashOnlyWorker(UpdaterContext& ctx);

}  // namespace zeltar
