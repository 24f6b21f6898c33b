// zeltar-uhid-mouse PROFILE: the simulated mouse, with the same profile keys,
// as HID devices of the kernel's /dev/uhid. It presents the normal mode's
// nodes (0x22D4:0x1316) or the bootloader's (0x1315), swaps them when the
// model restarts, and answers their feature reports from the model until it
// is told to stop (SIGTERM or SIGINT).
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/system_services.h"
#include "sim/simulated_mouse.h"
#include "uhid_device.h"
#include "uhid_nodes.h"

namespace zeltar {
namespace {

// How often the model's restarts are looked at while the bus is quiet.
constexpr int kPollMs = 20;

volatile sig_atomic_t gStop = 0;

void RequestStop(int) { gStop = 1; }

void StopOnSignals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

MouseMode ModeOf(const SimulatedMouse& mouse) {
    if (mouse.Absent()) return MouseMode::kAbsent;
    return mouse.InBootloader() ? MouseMode::kBootloader : MouseMode::kNormal;
}

const char* ModeName(MouseMode mode) {
    switch (mode) {
        case MouseMode::kAbsent: return "absent";
        case MouseMode::kNormal: return "normal";
        case MouseMode::kBootloader: return "bootloader";
    }
    return "";
}

// A refusal reaches the host as EIO, whatever the model's error code.
uint16_t BusError(const SimBusReply& reply) { return reply.outcome == SimBusOutcome::kFailed ? EIO : 0; }

bool Answers(const SimBusReply& reply) {
    return reply.outcome == SimBusOutcome::kAnswered || reply.outcome == SimBusOutcome::kFailed;
}

void Serve(UhidDevice& device, const uhid_event& event, SimulatedMouse& mouse) {
    if (event.type == UHID_GET_REPORT) {
        const auto& request = event.u.get_report;
        if (!device.CarriesCommands() || request.rtype != UHID_FEATURE_REPORT) {
            device.AnswerGet(request.id, EIO, {});
            return;
        }
        SimBusReply reply = mouse.GetReportOnBus(request.rnum);
        if (Answers(reply)) device.AnswerGet(request.id, BusError(reply), reply.report);
    } else if (event.type == UHID_SET_REPORT) {
        const auto& request = event.u.set_report;
        if (!device.CarriesCommands() || request.rtype != UHID_FEATURE_REPORT || request.size == 0) {
            device.AnswerSet(request.id, EIO);
            return;
        }
        SimBusReply reply = mouse.SetReportOnBus(request.data, request.size);
        if (Answers(reply)) device.AnswerSet(request.id, BusError(reply));
    }
}

int Run(const char* profilePath) {
    // The profile is read through the platform's file services.
    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    SimProfile profile;
    std::string error;
    if (!LoadSimProfile(*system, profilePath, profile, error)) {
        std::fprintf(stderr, "zeltar-uhid-mouse: %s\n", error.c_str());
        return 1;
    }
    RealClock clock;
    SimulatedMouse mouse(profile, clock);
    StopOnSignals();

    std::vector<std::unique_ptr<UhidDevice>> devices;
    std::optional<MouseMode> shown;
    while (!gStop) {
        const MouseMode mode = ModeOf(mouse);
        if (mode != shown) {
            devices.clear();
            for (const auto& node : NodesFor(mode, profile)) {
                auto device = std::make_unique<UhidDevice>();
                if (!device->Create(node, error)) {
                    std::fprintf(stderr, "zeltar-uhid-mouse: %s\n", error.c_str());
                    return 1;
                }
                devices.push_back(std::move(device));
            }
            std::printf("zeltar-uhid-mouse: %s\n", ModeName(mode));
            std::fflush(stdout);
            shown = mode;
        }
        std::vector<pollfd> fds;
        for (const auto& device : devices) fds.push_back({device->Fd(), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), kPollMs) < 0 && errno != EINTR) {
            std::perror("zeltar-uhid-mouse: poll");
            return 1;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            uhid_event event;
            while (devices[i]->Read(event)) Serve(*devices[i], event, mouse);
        }
    }
    return 0;
}

}  // namespace
}  // namespace zeltar

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: zeltar-uhid-mouse PROFILE\n");
        return 64;
    }
    return zeltar::Run(argv[1]);
}
