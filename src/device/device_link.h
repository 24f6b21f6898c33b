#pragma once
// The device link: the process's one connection to the mouse. It finds the
// mouse's command collection, holds one open handle and carries feature
// reports with the protocol's retry and busy rules.
#include <cstdint>
#include <functional>

#include "base/clock.h"
#include "device/hid_platform.h"

namespace zeltar {

constexpr uint16_t kVendorId = 0x22D4;
constexpr uint16_t kNormalProductId = 0x1316;
constexpr uint16_t kBootloaderProductId = 0x1315;
constexpr uint16_t kCommandUsagePage = 0xFF01;
constexpr uint16_t kCommandUsage = 0x0002;

// Installs the backend and the clock for the whole process; drops any handle.
void InstallDeviceLink(HidPlatform* platform, Clock* clock);
HidPlatform* DeviceLinkPlatform();
Clock& DeviceLinkClock();
// Called after every FindHidDevice with the product id and the outcome (traces).
void SetFindObserver(std::function<void(uint16_t productId, bool found)> observer);
bool DeviceLinkHoldsHandle();

int FindHidDevice(uint16_t productId);
void CloseHidDevice();
int SetFeatureReport(uint8_t* buffer, uint32_t length);
int GetFeatureReport(uint8_t* buffer, uint32_t length);

}  // namespace zeltar
