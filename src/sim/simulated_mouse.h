#pragma once
// A device-side model of the mouse's application firmware and bootloader
// behind the HID seam, with fault injection, configured by a profile (INI).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/system_services.h"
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
    // The command collection on a node of its own, or second on the
    // pointer's node (CommandCollection = own-node | second-on-node). Only
    // the report descriptors of zeltar-uhid-mouse show it: the simulated
    // seam lists one interface per top-level collection, as Windows does.
    bool commandCollectionSecond = false;
    int32_t replugDelayMs = 2000;  // after an unplug or a power loss, until the mouse is back; -1 = never
    // From the mouse's start until it is plugged in, in its Mode (a mouse
    // that turns up while the updater looks for it); 0 = there from the start.
    int32_t plugInDelayMs = 0;
    // Where the mouse is left when the simulation ends: a profile of the
    // mouse as it would come back (mode and firmware, no faults), so that a
    // later run can start from there. Empty: nowhere.
    std::string stateFile;
    // [Faults]
    uint8_t modelCodeStatus = 1;
    uint8_t versionStatus = 1;
    uint8_t versionStatusAfterUpdate = 1;
    uint16_t infoVid = 0x22D4;
    uint16_t infoPid = 0x1315;
    bool echoCorrupt = false;
    int busyReads = 0;
    // Busy answers to the complete command alone: a mouse that takes a while
    // to check the written image.
    int completeBusyReads = 0;
    std::vector<int> readbackMismatch;  // block numbers
    uint8_t rewriteStatus = 1;
    uint32_t sendError = 0;
    int sendErrorCount = 0;
    uint32_t readError = 0;
    int readErrorCount = 0;
    // 0: the faults below and the send and read errors act from the start;
    // N: they wait for the N-th block write (counted over the mouse's life).
    int faultsFromBlockWrite = 0;
    size_t shortReplyLength = 0;  // a feature read answered with only this many bytes
    int shortReplyCount = 0;
    int unansweredReads = 0;      // feature reads the mouse never answers
    int unplugAtBlockWrite = 0;   // the mouse vanishes at this block write, then comes back in its bootloader
    // Exchanges are the feature transfers on the bus, sends and reads alike,
    // counted from 1 over the mouse's life. 0: the counted faults (errors,
    // short, unanswered and wrong answers) act from the start; N: they wait
    // for the N-th exchange as well.
    int faultsFromExchange = 0;
    int unansweredSends = 0;      // set reports the mouse never acknowledges
    uint8_t wrongStatus = 0;      // an answer's status byte replaced by this (0: none)
    int wrongStatusCount = 0;
    int busyFromExchange = 0;     // from this exchange on, every read answers busy
    int unplugAtExchange = 0;     // the mouse vanishes at this exchange, then comes back in the mode it was in
    // The mouse loses its power at this exchange and restarts after
    // ReplugDelayMs: in its bootloader, with what it had written, once its
    // bootloader ran (in its firmware when the bootloader had accepted the
    // complete command), else in its firmware.
    int powerLossAtExchange = 0;
};

// The profile text of a profile's [Mouse] section (its faults left out).
std::string SimMouseProfileText(const SimProfile& profile);

// Reads a profile file; false with a message naming the offending section,
// key or value, as PrintableText shows them. The message leaves the file's
// path to the caller, which names it once.
bool LoadSimProfile(SystemServices& system, const std::string& path, SimProfile& profile, std::string& error);
// The same from the text of a profile (tests).
bool ParseSimProfile(const std::string& text, SimProfile& profile, std::string& error);

// Status bytes with which the simulated firmware refuses a request.
constexpr uint8_t kSimStatusRejected = 0x05;     // unknown command, wrong guard, out of order
constexpr uint8_t kSimStatusBadBlockSum = 0x06;  // a block whose sum does not match its data
constexpr uint8_t kSimStatusBadImage = 0x07;     // complete with blocks missing or a wrong checksum

// What the mouse does with one feature report on the bus, before a host's
// HID stack sees it. The simulated seam turns it into what the kernel's
// hidraw delivers; zeltar-uhid-mouse hands it to the kernel through uhid.
enum class SimBusOutcome {
    kAnswered,   // a set report taken, or a get report answered with `report`
    kFailed,     // the mouse refused the transfer; `error` as the transport sees it
    kSilent,     // the mouse never answers
    kUnplugged,  // the mouse vanished during the transfer
};

struct SimBusReply {
    SimBusOutcome outcome = SimBusOutcome::kAnswered;
    uint32_t error = 0;
    std::vector<uint8_t> report;  // a get report's answer, report id first; may be short
};

// How long the kernel waits for an answer before it fails the request.
constexpr uint32_t kUnansweredRequestTimeoutMs = 5000;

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

    // The mouse's side of the bus, whatever mode it is in.
    SimBusReply SetReportOnBus(const uint8_t* data, size_t length);
    SimBusReply GetReportOnBus(uint8_t reportId);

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
    // The mouse as a later run finds it: the mode it is in or comes back in,
    // and the firmware it runs, without the faults.
    SimProfile LeftBehind() const;

private:
    bool Deliver(const SimBusReply& reply, uint8_t* buffer, size_t length);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zeltar
