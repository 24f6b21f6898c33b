#pragma once
// The enter-bootloader request and the bootloader's programming commands.
#include <array>
#include <cstdint>

#include "device/commands.h"

namespace zeltar {

// Guards the enter-bootloader request (bytes 4 to 7). The application
// firmware ignores the request unless it carries this value.
constexpr uint32_t kEnterBootloaderGuard = 0x5A17B007;

using BlockData = const uint8_t*;  // 1024 bytes
using BldrInfoRecord = std::array<uint8_t, 48>;

uint16_t BlockSum(const uint8_t* block);

uint8_t SendBlRequest();
uint8_t SendBldrEcho(const uint8_t* block, uint8_t longId);
uint8_t GetBldrInfo(BldrInfoRecord& record, uint8_t shortId);
uint8_t SendBldrStart(int32_t blockCount, uint32_t imageChecksum, uint8_t shortId);
uint8_t WriteBlock(const uint8_t* block, uint8_t blockNumber, uint8_t longId, uint8_t shortId);
uint8_t ReadBlock(uint8_t blockNumber, uint8_t* response /* 1041 bytes */, uint8_t shortId, uint8_t longId);
uint8_t MakeSureBlock(const uint8_t* block, uint8_t blockNumber, uint8_t shortId, uint8_t longId);
uint8_t SendBldrComplete(uint8_t shortId);

}  // namespace zeltar
