/*
 * Drives one virtual HID device through its own descriptor of /dev/uhid, where every exchange is a
 * uhid_event written or read whole. Create must succeed first; then Read takes the kernel's
 * events, and each get or set request is answered under the id it came with. The destructor
 * removes the device from the system.
 */
#include "uhid_device.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device/device_link.h"

namespace zeltar {

UhidDevice::~UhidDevice() {
    // A negative descriptor means that /dev/uhid was never opened, so there is nothing to destroy.
    if (fd_ < 0) return;
    uhid_event event{};
    event.type = UHID_DESTROY;
    Write(event);
    ::close(fd_);
}

bool UhidDevice::Create(const UhidNode& node, const std::string& uniq, std::string& error) {
    // Without O_NONBLOCK, a caller that reads until the queue is empty would hang on the last
    // read.
    fd_ = ::open("/dev/uhid", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        error = std::string("cannot open /dev/uhid: ") + std::strerror(errno);
        return false;
    }
    uhid_event event{};
    event.type = UHID_CREATE2;
    auto& create = event.u.create2;
    std::snprintf(reinterpret_cast<char*>(create.name), sizeof create.name, "%s", node.name.c_str());
    std::snprintf(reinterpret_cast<char*>(create.phys), sizeof create.phys, "zeltar-uhid-mouse");
    std::snprintf(reinterpret_cast<char*>(create.uniq), sizeof create.uniq, "%s", uniq.c_str());
    create.rd_size = static_cast<uint16_t>(node.descriptor.size());
    create.bus = BUS_USB;
    create.vendor = kVendorId;
    create.product = node.productId;
    std::copy(node.descriptor.begin(), node.descriptor.end(), create.rd_data);
    if (::write(fd_, &event, sizeof event) != static_cast<ssize_t>(sizeof event)) {
        error = std::string("cannot create ") + node.name + ": " + std::strerror(errno);
        // The descriptor stays open here and is closed by the destructor.
        return false;
    }
    carriesCommands_ = node.carriesCommands;
    return true;
}

bool UhidDevice::Read(uhid_event& event) {
    // An empty queue and a failed read both give false, which ends the caller's loop.
    return ::read(fd_, &event, sizeof event) > 0;
}

void UhidDevice::AnswerGet(uint32_t requestId, uint16_t err, const std::vector<uint8_t>& report) {
    uhid_event event{};
    event.type = UHID_GET_REPORT_REPLY;
    auto& reply = event.u.get_report_reply;
    reply.id = requestId;
    reply.err = err;
    // A report longer than the reply's buffer is cut, and the copy below uses this same size.
    reply.size = static_cast<uint16_t>(std::min<size_t>(report.size(), sizeof reply.data));
    std::copy_n(report.begin(), reply.size, reply.data);
    Write(event);
}

void UhidDevice::AnswerSet(uint32_t requestId, uint16_t err) {
    uhid_event event{};
    event.type = UHID_SET_REPORT_REPLY;
    event.u.set_report_reply.id = requestId;
    event.u.set_report_reply.err = err;
    Write(event);
}

// A refused write leaves the kernel to time the request out, which is what a
// silent device does too; nothing more to do about it here.
void UhidDevice::Write(const uhid_event& event) {
    ssize_t written = ::write(fd_, &event, sizeof event);
    (void)written;
}

}  // namespace zeltar
