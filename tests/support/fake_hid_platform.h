#pragma once
// A scripted HID backend for the device-link tests: a list of interfaces and
// queues of outcomes for the feature calls. It records every report it was
// handed so that tests can check frames, retries and restored buffers.
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "device/hid_platform.h"

namespace zeltar::test {

struct FakeInterface {
    uint16_t vendorId;
    uint16_t productId;
    uint16_t usagePage;
    uint16_t usage;
    bool opens = true;
    bool attributesReadable = true;
};

// One scripted feature call: fails with error, or succeeds with status.
struct FakeOutcome {
    bool ok;
    uint32_t error;
    uint8_t status;
};
inline FakeOutcome Ok(uint8_t status) { return {true, 0, status}; }
inline FakeOutcome Fails(uint32_t error) { return {false, error, 0}; }

class FakeHidPlatform : public HidPlatform {
public:
    std::vector<FakeInterface> interfaces;
    // Consumed one per call; an empty queue succeeds (status 1 for reads).
    std::deque<FakeOutcome> sendOutcomes;
    std::deque<FakeOutcome> readOutcomes;
    // Fills a successful read; by default only the status byte is set.
    std::function<void(const std::vector<uint8_t>& lastSent, uint8_t* buffer, size_t length)> respond;

    std::vector<std::vector<uint8_t>> sent;       // every send, as handed in
    std::vector<std::vector<uint8_t>> readAsked;  // every read buffer on entry
    std::vector<std::string> opened;               // paths, in order
    std::set<HidHandle> openHandles;
    int closes = 0;

    std::vector<std::string> ListInterfaces() override {
        std::vector<std::string> paths;
        for (size_t i = 0; i < interfaces.size(); ++i) paths.push_back("fake/" + std::to_string(i));
        return paths;
    }

    HidHandle Open(const std::string& path) override {
        opened.push_back(path);
        size_t index = std::stoul(path.substr(5));
        if (!interfaces[index].opens) {
            lastError_ = kErrorAccessDenied;
            return kNoHidHandle;
        }
        HidHandle handle = static_cast<HidHandle>(100 + index);
        openHandles.insert(handle);
        return handle;
    }

    bool GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) override {
        const auto& found = interfaces[static_cast<size_t>(handle - 100)];
        if (!found.attributesReadable) return false;
        vendorId = found.vendorId;
        productId = found.productId;
        return true;
    }

    bool GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) override {
        const auto& found = interfaces[static_cast<size_t>(handle - 100)];
        usagePage = found.usagePage;
        usage = found.usage;
        return true;
    }

    bool SetFeature(HidHandle, const uint8_t* buffer, size_t length) override {
        sent.emplace_back(buffer, buffer + length);
        FakeOutcome outcome = Next(sendOutcomes);
        if (!outcome.ok) lastError_ = outcome.error;
        return outcome.ok;
    }

    bool GetFeature(HidHandle, uint8_t* buffer, size_t length) override {
        readAsked.emplace_back(buffer, buffer + length);
        FakeOutcome outcome = Next(readOutcomes);
        if (!outcome.ok) {
            // A failed driver call may leave anything in the buffer.
            std::fill(buffer + 1, buffer + length, 0xEE);
            lastError_ = outcome.error;
            return false;
        }
        if (respond) respond(sent.empty() ? std::vector<uint8_t>() : sent.back(), buffer, length);
        buffer[1] = outcome.status;
        return true;
    }

    uint32_t LastError() override { return lastError_; }

    void Close(HidHandle handle) override {
        openHandles.erase(handle);
        ++closes;
    }

private:
    static FakeOutcome Next(std::deque<FakeOutcome>& queue) {
        if (queue.empty()) return Ok(1);
        FakeOutcome outcome = queue.front();
        queue.pop_front();
        return outcome;
    }

    uint32_t lastError_ = 0;
};

}  // namespace zeltar::test
