#pragma once
// One HID device made through /dev/uhid: created on open, gone on close.
#include <linux/uhid.h>

#include <cstdint>
#include <string>
#include <vector>

#include "uhid_nodes.h"

namespace zeltar {

class UhidDevice {
public:
    UhidDevice() = default;
    ~UhidDevice();
    UhidDevice(const UhidDevice&) = delete;
    UhidDevice& operator=(const UhidDevice&) = delete;

    // Opens /dev/uhid and creates the node's device with the given unique id
    // (its serial number, which tells it apart from other mice of the same
    // kind); false with a message.
    bool Create(const UhidNode& node, const std::string& uniq, std::string& error);
    int Fd() const { return fd_; }
    bool CarriesCommands() const { return carriesCommands_; }

    // The next event from the kernel; false when there is none or on error.
    bool Read(uhid_event& event);
    void AnswerGet(uint32_t requestId, uint16_t err, const std::vector<uint8_t>& report);
    void AnswerSet(uint32_t requestId, uint16_t err);

private:
    void Write(const uhid_event& event);

    int fd_ = -1;
    bool carriesCommands_ = false;
};

}  // namespace zeltar
