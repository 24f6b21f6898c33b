// zeltar-uhid-mouse [--node-folder DIR] PROFILE: the simulated mouse, with
// the same profile keys, as HID devices of the kernel's /dev/uhid. It
// presents the normal mode's nodes (0x22D4:0x1316) or the bootloader's
// (0x1315), swaps them when the model restarts, and answers their feature
// reports from the model until it is told to stop (SIGTERM or SIGINT). With
// --node-folder it also keeps its own hidraw nodes, and only those, in DIR:
// several mice can then serve programs that each see one of them. The
// mouse times the waits the updater owes it on its own clock: each short
// one is a line "zeltar-uhid-mouse: short wait: ..." on standard output,
// and a last line, once told to stop, says how many were timed and short.
// Every request it takes up is a line too, "zeltar-uhid-mouse: request
// 603a in normal mode" (the report id and the command), so that what a
// program sent is known from the mouse's side as well as from its trace.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/system_services.h"
#include "mandated_waits.h"
#include "node_folder.h"
#include "sim/simulated_mouse.h"
#include "uhid_device.h"
#include "uhid_nodes.h"

namespace zeltar {
namespace {

// How often the model's restarts are looked at while the bus is quiet.
constexpr int kPollMs = 20;
// A real mouse restarts once the transfer that carried its last answer has
// ended. Through uhid the answer is only queued for the kernel's reader, and
// destroying the device before that reader has run fails the transfer; a
// busy machine can keep it waiting a good while.
constexpr uint64_t kHandOverMs = 500;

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

void ReportRequest(const uint8_t* report, size_t length, bool bootloader) {
    std::printf("zeltar-uhid-mouse: request %02x%02x in %s mode\n", report[0], length > 1 ? report[1] : 0,
                bootloader ? "bootloader" : "normal");
    std::fflush(stdout);
}

void ReportShortWait(const std::optional<ShortWait>& wait) {
    if (!wait) return;
    std::printf("zeltar-uhid-mouse: %s\n", Describe(*wait).c_str());
    std::fflush(stdout);
}

// Answers one request; false when it was left unanswered or was no request.
bool Serve(UhidDevice& device, const uhid_event& event, SimulatedMouse& mouse, MandatedWaits& waits, Clock& clock) {
    if (event.type == UHID_GET_REPORT) {
        const auto& request = event.u.get_report;
        if (!device.CarriesCommands() || request.rtype != UHID_FEATURE_REPORT) {
            device.AnswerGet(request.id, EIO, {});
            return true;
        }
        ReportShortWait(waits.Read(clock.NowMs()));
        SimBusReply reply = mouse.GetReportOnBus(request.rnum);
        if (!Answers(reply)) return false;
        // Taken before the answer goes: the updater may have it, and its
        // pause may have begun, before this process runs again.
        const uint64_t answeredMs = clock.NowMs();
        device.AnswerGet(request.id, BusError(reply), reply.report);
        waits.Answered(answeredMs);
        return true;
    }
    if (event.type == UHID_SET_REPORT) {
        const auto& request = event.u.set_report;
        if (!device.CarriesCommands() || request.rtype != UHID_FEATURE_REPORT || request.size == 0) {
            device.AnswerSet(request.id, EIO);
            return true;
        }
        ReportRequest(request.data, request.size, mouse.InBootloader());
        ReportShortWait(waits.Request(request.data, request.size, mouse.InBootloader(), clock.NowMs()));
        SimBusReply reply = mouse.SetReportOnBus(request.data, request.size);
        if (!Answers(reply)) return false;
        device.AnswerSet(request.id, BusError(reply));
        return true;
    }
    return false;
}

int Run(const char* profilePath, const char* nodeFolderPath) {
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
    MandatedWaits waits;
    StopOnSignals();

    std::vector<std::unique_ptr<UhidDevice>> devices;
    // Declared after the devices: its nodes go before the devices do.
    std::optional<NodeFolder> nodeFolder;
    if (nodeFolderPath) nodeFolder.emplace(nodeFolderPath);
    // Every device gets a serial number no other device here has.
    unsigned created = 0;
    std::optional<MouseMode> shown;
    uint64_t lastAnswerMs = 0;
    while (!gStop) {
        const MouseMode mode = ModeOf(mouse);
        if (mode != shown && (!shown || clock.NowMs() - lastAnswerMs >= kHandOverMs)) {
            // Before the first node is made: the updater may find it at once.
            const uint64_t shownMs = clock.NowMs();
            if (nodeFolder) nodeFolder->RemoveAll();
            devices.clear();
            for (const auto& node : NodesFor(mode, profile)) {
                auto device = std::make_unique<UhidDevice>();
                const std::string uniq = std::to_string(::getpid()) + "." + std::to_string(++created);
                if (!device->Create(node, uniq, error) || (nodeFolder && !nodeFolder->Add(uniq, error))) {
                    std::fprintf(stderr, "zeltar-uhid-mouse: %s\n", error.c_str());
                    return 1;
                }
                devices.push_back(std::move(device));
            }
            std::printf("zeltar-uhid-mouse: %s\n", ModeName(mode));
            std::fflush(stdout);
            shown = mode;
            waits.ModeShown(mode == MouseMode::kBootloader, shownMs);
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
            while (devices[i]->Read(event)) {
                if (Serve(*devices[i], event, mouse, waits, clock)) lastAnswerMs = clock.NowMs();
            }
        }
    }
    std::printf("zeltar-uhid-mouse: %d waits timed, %d short\n", waits.Timed(), waits.Short());
    return 0;
}

}  // namespace
}  // namespace zeltar

int main(int argc, char** argv) {
    const bool withFolder = argc == 4 && std::strcmp(argv[1], "--node-folder") == 0;
    if (argc != 2 && !withFolder) {
        std::fprintf(stderr, "Usage: zeltar-uhid-mouse [--node-folder DIR] PROFILE\n");
        return 64;
    }
    return withFolder ? zeltar::Run(argv[3], argv[2]) : zeltar::Run(argv[1], nullptr);
}
