#pragma once
// The two programs that run inside the simulated mouse: the application
// firmware (normal mode) and the bootloader. Each checks the reports it is
// given and produces the response that the next feature read returns.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "package/firmware_image.h"
#include "sim/simulated_mouse.h"

namespace zeltar {

struct SimAnswer {
    std::vector<uint8_t> response;  // byte 0 is its report id
    // The mode ends once this response has been read (the mouse restarts).
    bool restartWhenRead = false;
};

// A zeroed response carrying its report id and status.
std::vector<uint8_t> NewSimResponse(uint8_t reportId, size_t length, uint8_t status);

class SimApplicationFirmware {
public:
    explicit SimApplicationFirmware(const SimProfile& profile) : profile_(profile) {}

    // The length of the feature report with this id, 0 for an id it does not have.
    size_t ReportLength(uint8_t reportId) const;
    SimAnswer Answer(const std::vector<uint8_t>& request) const;

    // After a completed update the firmware is the new one.
    void InstallUpdate() { updated_ = true; }
    uint16_t Version() const { return updated_ ? profile_.versionAfterUpdate : profile_.version; }

private:
    const SimProfile& profile_;
    bool updated_ = false;
};

class SimBootloader {
public:
    explicit SimBootloader(const SimProfile& profile);

    size_t ReportLength(uint8_t reportId) const;
    // Requests on the model-code id that are not the model-code query are refused.
    bool AcceptsRequest(const std::vector<uint8_t>& request) const;
    SimAnswer Answer(const std::vector<uint8_t>& request);
    bool IsBlockWrite(const std::vector<uint8_t>& request) const;
    bool IsComplete(const std::vector<uint8_t>& request) const;

    int AcceptedBlockWrites() const { return acceptedWrites_; }
    int CompletedUpdates() const { return completedUpdates_; }
    std::vector<uint8_t> HeldBlock(uint8_t blockNumber) const;

private:
    using Block = std::array<uint8_t, kBlockSize>;

    SimAnswer AnswerModelCode() const;
    SimAnswer AnswerEcho(const std::vector<uint8_t>& request) const;
    SimAnswer AnswerInfo() const;
    SimAnswer AnswerStart(const std::vector<uint8_t>& request);
    SimAnswer AnswerWrite(const std::vector<uint8_t>& request);
    SimAnswer AnswerRead(const std::vector<uint8_t>& request);
    SimAnswer AnswerComplete();
    bool InAnnouncedRange(uint8_t blockNumber) const;
    bool ImageIsWhole() const;

    const SimProfile& profile_;
    uint8_t shortId_;
    uint8_t longId_;
    bool started_ = false;
    int blockCount_ = 0;
    uint32_t imageChecksum_ = 0;
    std::map<uint8_t, Block> blocks_;
    std::set<uint8_t> mismatchReported_;  // wrong sums already reported once
    int acceptedWrites_ = 0;
    int completedUpdates_ = 0;
};

}  // namespace zeltar
