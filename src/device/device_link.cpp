#include "device/device_link.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "device/commands.h"

namespace zeltar {

namespace {

constexpr int kSendRetries = 3;
constexpr int kReadRetries = 4;
constexpr uint32_t kRetryWaitMs = 50;
constexpr int kBusyReads = 10;
constexpr uint32_t kBusyWaitStepMs = 100;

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

// Retries a failed call after a retryable error: the first retry follows at
// once, every failed retry is followed by a pause. The caller's buffer is
// restored from the private copy before each attempt.
template <typename Call>
bool RetryAfterFailure(HidPlatform& platform, Clock& clock, Call call, int retries, uint8_t* buffer,
                       const std::vector<uint8_t>& original) {
    if (!IsRetryableError(platform.LastError())) return false;
    for (int attempt = 0; attempt < retries; ++attempt) {
        std::copy(original.begin(), original.end(), buffer);
        if (call()) return true;
        clock.WaitMs(kRetryWaitMs);
    }
    return false;
}

// Asks again while the device answers busy; the k-th further read pauses
// k x 100 ms after a busy answer. Any other answer that is not done is asked
// again at once: the mouse reports passing states there while it works.
template <typename Read>
bool RunBusySchedule(Clock& clock, Read read, uint8_t* buffer, const std::vector<uint8_t>& original) {
    bool lastRead = false;
    for (int k = 0; k < kBusyReads; ++k) {
        std::copy(original.begin(), original.end(), buffer);
        lastRead = read();
        if (!lastRead) continue;
        if (buffer[1] == kStatusDone) return true;
        if (IsBusyStatus(buffer[1])) clock.WaitMs(static_cast<uint32_t>(k) * kBusyWaitStepMs);
    }
    return lastRead;
}

}  // namespace

DeviceLink::DeviceLink(HidPlatform& platform, Clock& clock) : platform_(platform), clock_(clock) {}

void DeviceLink::SetFindObserver(FindObserver observer) { findObserver_ = std::move(observer); }

void DeviceLink::WaitMs(uint32_t ms) { clock_.WaitMs(ms); }

int DeviceLink::FindHidDevice(uint16_t productId) {
    // A handle still open from an earlier search would otherwise leak.
    CloseHidDevice();
    lastFindFault_ = HidFault{};
    lastFindDenied_.clear();
    if (abandoned_) return 0;
    for (const auto& path : platform_.ListInterfaces()) {
        // A rejected candidate closes itself when the next one is tried.
        ScopedHidHandle candidate(platform_, platform_.Open(path));
        if (candidate.IsOpen() && Accepts(platform_, candidate.Get(), productId)) {
            handle_ = std::move(candidate);
            break;
        }
    }
    const bool found = handle_.IsOpen();
    if (!found && platform_.SawAccessDenied()) {
        lastFindFault_.error = HidError::kAccessDenied;
        lastFindDenied_ = platform_.DeniedInterfaces();
    }
    clock_.NoteDeviceExchange();
    if (findObserver_) findObserver_(productId, found);
    return found ? 1 : 0;
}

void DeviceLink::CloseHidDevice() {
    handle_.Reset();
    clock_.NoteDeviceExchange();
}

bool DeviceLink::Attempt(bool ok) {
    clock_.NoteDeviceExchange();
    ++last_.tries;
    // Taken at once: the last failed call is this one.
    last_.fault = ok ? HidFault{} : platform_.LastFault();
    return ok;
}

int DeviceLink::SetFeatureReport(uint8_t* buffer, uint32_t length) {
    last_ = TransportRecord{};
    if (!Usable()) last_.fault.error = HidError::kDeviceGone;
    if (!Usable() || !buffer || length == 0) return 0;
    const std::vector<uint8_t> original(buffer, buffer + length);
    const auto send = [&] { return Attempt(platform_.SetFeature(handle_.Get(), buffer, length)); };
    if (send()) return 1;
    const bool sent = RetryAfterFailure(platform_, clock_, send, kSendRetries, buffer, original);
    // The caller gets its report back unchanged whatever the backend did.
    std::copy(original.begin(), original.end(), buffer);
    return sent ? 1 : 0;
}

int DeviceLink::GetFeatureReport(uint8_t* buffer, uint32_t length) {
    last_ = TransportRecord{};
    if (!Usable()) last_.fault.error = HidError::kDeviceGone;
    if (!Usable() || !buffer || length < 2) return 0;
    const std::vector<uint8_t> original(buffer, buffer + length);
    const auto read = [&] { return Attempt(platform_.GetFeature(handle_.Get(), buffer, length)); };
    if (read()) {
        if (!IsBusyStatus(buffer[1]) || RunBusySchedule(clock_, read, buffer, original)) return 1;
    } else if (RetryAfterFailure(platform_, clock_, read, kReadRetries, buffer, original)) {
        // A report read on a retry is handed over as it is, busy or not.
        return 1;
    }
    // Nothing of a failed read reaches the caller.
    std::copy(original.begin(), original.end(), buffer);
    return 0;
}

}  // namespace zeltar
