#include "device/device_link.h"

#include <algorithm>
#include <vector>

#include "device/commands.h"

namespace zeltar {

namespace {

constexpr int kSendRetries = 3;
constexpr int kReadRetries = 4;
constexpr uint32_t kRetryWaitMs = 50;
constexpr int kBusyReads = 10;
constexpr uint32_t kBusyWaitStepMs = 100;

struct DeviceLinkState {
    HidPlatform* platform = nullptr;
    Clock* clock = nullptr;
    HidHandle handle = kNoHidHandle;
    std::function<void(uint16_t, bool)> findObserver;
};

DeviceLinkState& Link() {
    static DeviceLinkState link;
    return link;
}

bool IsBusyStatus(uint8_t status) { return status == 3 || status == 4; }

bool Accepts(HidPlatform& platform, HidHandle handle, uint16_t productId) {
    uint16_t vendorId = 0;
    uint16_t foundProductId = 0;
    if (!platform.GetAttributes(handle, vendorId, foundProductId)) return false;
    if (vendorId != kVendorId || foundProductId != productId) return false;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    if (!platform.GetCollection(handle, usagePage, usage)) return false;
    return usagePage == kCommandUsagePage && usage == kCommandUsage;
}

bool Send(uint8_t* buffer, uint32_t length) {
    auto& link = Link();
    const bool sent = link.platform->SetFeature(link.handle, buffer, length);
    NoteDeviceExchange();
    return sent;
}

bool Read(uint8_t* buffer, uint32_t length) {
    auto& link = Link();
    const bool read = link.platform->GetFeature(link.handle, buffer, length);
    NoteDeviceExchange();
    return read;
}

// Retries a failed call after a retryable error: the first retry follows at
// once, every failed retry is followed by a pause. The caller's buffer is
// restored from the private copy before each attempt.
template <typename Call>
bool RetryAfterFailure(Call call, int retries, uint8_t* buffer, const std::vector<uint8_t>& original) {
    auto& link = Link();
    if (!IsRetryableError(link.platform->LastError())) return false;
    for (int attempt = 0; attempt < retries; ++attempt) {
        std::copy(original.begin(), original.end(), buffer);
        if (call()) return true;
        DeviceLinkClock().WaitMs(kRetryWaitMs);
    }
    return false;
}

// Asks again while the device answers busy; the k-th further read pauses
// k x 100 ms after a busy answer. Any other answer that is not done is asked
// again at once: the mouse reports passing states there while it works.
int RunBusySchedule(uint8_t* buffer, uint32_t length, const std::vector<uint8_t>& original) {
    bool lastRead = false;
    for (int k = 0; k < kBusyReads; ++k) {
        std::copy(original.begin(), original.end(), buffer);
        lastRead = Read(buffer, length);
        if (!lastRead) continue;
        if (buffer[1] == kStatusDone) return 1;
        if (IsBusyStatus(buffer[1])) DeviceLinkClock().WaitMs(static_cast<uint32_t>(k) * kBusyWaitStepMs);
    }
    return lastRead ? 1 : 0;
}

}  // namespace

void InstallDeviceLink(HidPlatform* platform, Clock* clock) {
    auto& link = Link();
    // The handle belonged to the previous backend, which may already be gone.
    link.handle = kNoHidHandle;
    link.platform = platform;
    link.clock = clock;
}

HidPlatform* DeviceLinkPlatform() { return Link().platform; }

Clock& DeviceLinkClock() {
    static RealClock realClock;
    auto* clock = Link().clock;
    return clock ? *clock : realClock;
}

void SetFindObserver(std::function<void(uint16_t productId, bool found)> observer) {
    Link().findObserver = std::move(observer);
}

bool DeviceLinkHoldsHandle() { return Link().handle != kNoHidHandle; }

int FindHidDevice(uint16_t productId) {
    auto& link = Link();
    // A handle still open from an earlier search would otherwise leak.
    CloseHidDevice();
    bool found = false;
    if (link.platform) {
        for (const auto& path : link.platform->ListInterfaces()) {
            HidHandle handle = link.platform->Open(path);
            if (handle == kNoHidHandle) continue;
            if (Accepts(*link.platform, handle, productId)) {
                link.handle = handle;
                found = true;
                break;
            }
            link.platform->Close(handle);
        }
    }
    NoteDeviceExchange();
    if (link.findObserver) link.findObserver(productId, found);
    return found ? 1 : 0;
}

void CloseHidDevice() {
    auto& link = Link();
    if (link.handle != kNoHidHandle && link.platform) link.platform->Close(link.handle);
    link.handle = kNoHidHandle;
    NoteDeviceExchange();
}

int SetFeatureReport(uint8_t* buffer, uint32_t length) {
    auto& link = Link();
    if (link.handle == kNoHidHandle || !link.platform || !buffer || length == 0) return 0;
    const std::vector<uint8_t> original(buffer, buffer + length);
    if (Send(buffer, length)) return 1;
    bool sent = RetryAfterFailure([&] { return Send(buffer, length); }, kSendRetries, buffer, original);
    // The caller gets its report back unchanged whatever the backend did.
    std::copy(original.begin(), original.end(), buffer);
    return sent ? 1 : 0;
}

int GetFeatureReport(uint8_t* buffer, uint32_t length) {
    auto& link = Link();
    if (link.handle == kNoHidHandle || !link.platform || !buffer || length < 2) return 0;
    const std::vector<uint8_t> original(buffer, buffer + length);
    if (Read(buffer, length)) {
        if (!IsBusyStatus(buffer[1]) || RunBusySchedule(buffer, length, original)) return 1;
    } else if (RetryAfterFailure([&] { return Read(buffer, length); }, kReadRetries, buffer, original)) {
        // A report read on a retry is handed over as it is, busy or not.
        return 1;
    }
    // Nothing of a failed read reaches the caller.
    std::copy(original.begin(), original.end(), buffer);
    return 0;
}

}  // namespace zeltar
