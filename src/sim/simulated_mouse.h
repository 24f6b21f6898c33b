#pragma once
// A device-side model of the mouse's application firmware and bootloader
// behind the HID seam, with fault injection, configured by a profile (INI).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/clock.h"
#include "device/hid_platform.h"

namespace zeltar {

struct SimProfile {
    // [Mouse]
    bool present = true;
    bool startInBootloader = false;  // Mode = normal | bootloader
    std::string modelCode = "R500";  // up to 4 characters
    uint16_t version = 304;
    uint16_t versionAfterUpdate = 304;  // defaults to Version
    int32_t bootloaderDelayMs = 3000;   // -1 = never
    int32_t rebootDelayMs = 3000;       // -1 = never
    // [Faults]
    uint8_t modelCodeStatus = 1;
    uint8_t versionStatus = 1;
    uint8_t versionStatusAfterUpdate = 1;
    uint16_t infoVid = 0x22D4;
    uint16_t infoPid = 0x1315;
    bool echoCorrupt = false;
    int busyReads = 0;
    std::vector<int> readbackMismatch;  // block numbers
    uint8_t rewriteStatus = 1;
    uint32_t sendError = 0;
    int sendErrorCount = 0;
    uint32_t readError = 0;
    int readErrorCount = 0;
};

// Reads a profile file; false with a message naming the offending section,
// key or value, as PrintableText shows them. The message leaves the file's
// path to the caller, which names it once.
bool LoadSimProfile(const std::string& path, SimProfile& profile, std::string& error);
// The same from the text of a profile (tests).
bool ParseSimProfile(const std::string& text, SimProfile& profile, std::string& error);

// Status bytes with which the simulated firmware refuses a request.
constexpr uint8_t kSimStatusRejected = 0x05;     // unknown command, wrong guard, out of order
constexpr uint8_t kSimStatusBadBlockSum = 0x06;  // a block whose sum does not match its data
constexpr uint8_t kSimStatusBadImage = 0x07;     // complete with blocks missing or a wrong checksum

class SimulatedMouse : public HidPlatform {
public:
    SimulatedMouse(const SimProfile& profile, Clock& clock);
    ~SimulatedMouse() override;

    std::vector<std::string> ListInterfaces() override;
    HidHandle Open(const std::string& path) override;
    bool GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) override;
    bool GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) override;
    bool SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) override;
    bool GetFeature(HidHandle handle, uint8_t* buffer, size_t length) override;
    uint32_t LastError() override;
    void Close(HidHandle handle) override;

    // Inspection for tests; safe to call from another thread.
    bool InBootloader() const;
    // True while neither mode is present (between modes, or no mouse at all).
    bool Absent() const;
    // The version the application firmware reports (the new one after an update).
    uint16_t CurrentVersion() const;
    int OpenHandleCount() const;
    // Block writes that the bootloader accepted since the last start command.
    int AcceptedBlockWrites() const;
    // Updates that the bootloader completed.
    int CompletedUpdates() const;
    // The data the bootloader holds under a block number; empty when none.
    std::vector<uint8_t> HeldBlock(uint8_t blockNumber) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zeltar
