#include "platform/linux/logind_inhibitor.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zeltar {

namespace {

// A logind that does not answer must not hold up the update for the bus's
// default of 25 seconds: the update goes on without the lock.
constexpr uint64_t kInhibitCallTimeoutUs = 2000000;

class InhibitorLock : public SleepShutdownHold {
public:
    explicit InhibitorLock(int fd) : fd_(fd) {}
    ~InhibitorLock() override { close(fd_); }
    InhibitorLock(const InhibitorLock&) = delete;
    InhibitorLock& operator=(const InhibitorLock&) = delete;

private:
    int fd_;
};

// Frees what sd-bus handed out on every way out.
struct BusCall {
    sd_bus* bus = nullptr;
    sd_bus_message* request = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~BusCall() {
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(request);
        sd_bus_flush_close_unref(bus);
    }
};

std::string ErrorText(int negativeErrno) { return std::strerror(-negativeErrno); }

}  // namespace

std::unique_ptr<SleepShutdownHold> InhibitSleepAndShutdown(std::string& why) {
    BusCall call;
    int result = sd_bus_open_system(&call.bus);
    if (result < 0) {
        why = "no system bus (" + ErrorText(result) + ")";
        return nullptr;
    }
    result = sd_bus_message_new_method_call(call.bus, &call.request, "org.freedesktop.login1",
                                            "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit");
    if (result >= 0) {
        result = sd_bus_message_append(call.request, "ssss", kInhibitWhat, kInhibitWho, kInhibitWhy, kInhibitMode);
    }
    if (result >= 0) result = sd_bus_call(call.bus, call.request, kInhibitCallTimeoutUs, &call.error, &call.reply);
    if (result < 0) {
        why = "logind gave no inhibitor lock (" +
              (sd_bus_error_is_set(&call.error) ? std::string(call.error.message) : ErrorText(result)) + ")";
        return nullptr;
    }
    int fd = -1;
    result = sd_bus_message_read(call.reply, "h", &fd);
    // The descriptor belongs to the reply: the lock keeps a copy of its own.
    const int kept = result < 0 ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (kept < 0) {
        why = "logind's answer held no inhibitor lock";
        return nullptr;
    }
    return std::make_unique<InhibitorLock>(kept);
}

}  // namespace zeltar
