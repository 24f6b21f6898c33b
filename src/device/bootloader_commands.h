#pragma once
// The enter-bootloader request and the bootloader's programming commands.
// Every bootloader command takes the model's report id pair and uses the
// ids its reports need.
#include <array>
#include <cstdint>

#include "device/commands.h"

namespace zeltar {

// Guards the enter-bootloader request (bytes 4 to 7). The application
// firmware ignores the request unless it carries this value.
constexpr uint32_t kEnterBootloaderGuard = 0x5A17B007;

// The confirmation's pause between a block's read-back and its verdict.
constexpr uint32_t kConfirmWaitMs = 30;

using BldrInfoRecord = std::array<uint8_t, 48>;

uint16_t BlockSum(const uint8_t* block);

// Any answer means the firmware heard the request: its status says nothing.
CommandResult SendBlRequest(DeviceLink& link);
// kCheckFailed when the block comes back changed.
CommandResult SendBldrEcho(DeviceLink& link, const uint8_t* block, const ReportIdPair& ids);
// Fills the record whenever an answer was read.
CommandResult GetBldrInfo(DeviceLink& link, BldrInfoRecord& record, const ReportIdPair& ids);
// kCheckFailed, with nothing sent, for a count that does not fit its byte.
CommandResult SendBldrStart(DeviceLink& link, int32_t blockCount, uint32_t imageChecksum, const ReportIdPair& ids);
CommandResult WriteBlock(DeviceLink& link, const uint8_t* block, uint8_t blockNumber, const ReportIdPair& ids);
// Fills response (1041 bytes) only when the answer is done.
CommandResult ReadBlock(DeviceLink& link, uint8_t blockNumber, uint8_t* response, const ReportIdPair& ids);
// Reads the block back and compares its sum; on a difference, writes it
// again until a write is done, ten times at most (then kCheckFailed). A
// read-back that is not done ends it with the read-back's result.
CommandResult MakeSureBlock(DeviceLink& link, const uint8_t* block, uint8_t blockNumber, const ReportIdPair& ids);
CommandResult SendBldrComplete(DeviceLink& link, const ReportIdPair& ids);

}  // namespace zeltar
