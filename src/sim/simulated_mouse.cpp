/*
 * Simulates the whole mouse behind two entrances: a HID interface with paths and handles, and a
 * bus interface that takes raw reports. Both lead to SetReport and GetReport in the shared State,
 * which apply the profile's faults and pass requests to the application firmware or the
 * bootloader, whichever is running. A response waits under its report id until a read fetches it,
 * and some responses restart the mouse once read. Delays pass without a thread: the phase is
 * brought up to date from the clock when a call needs it. One mutex guards the state, and the
 * State methods expect their caller to hold it.
 */
#include "sim/simulated_mouse.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "device/commands.h"
#include "device/device_link.h"
#include "sim/sim_firmware.h"

namespace zeltar {

namespace {

constexpr uint8_t kStatusBusy = 3;

// What the mouse shows on the bus: several collections per mode, only one of
// them the command channel, so that the search has to tell them apart.
struct SimInterface {
    uint16_t vendorId;
    uint16_t productId;
    uint16_t usagePage;
    uint16_t usage;
};

const std::vector<SimInterface> kNormalInterfaces = {
    {kVendorId, kNormalProductId, 0x0001, 0x0002},  // the pointer itself
    {kVendorId, kNormalProductId, 0x0001, 0x0006},  // keyboard keys of the side buttons
    {kVendorId, kNormalProductId, 0x000C, 0x0001},  // consumer controls
    {kVendorId, kNormalProductId, kCommandUsagePage, kCommandUsage},
};

// The first entry has the command usage too, so only the usage page tells it from the command
// channel.
const std::vector<SimInterface> kBootloaderInterfaces = {
    {kVendorId, kBootloaderProductId, 0xFF00, kCommandUsage},
    {kVendorId, kBootloaderProductId, kCommandUsagePage, kCommandUsage},
};

// Only kNormal and kBootloader show interfaces; during the other three the mouse is off the bus.
enum class Phase { kNormal, kStartingBootloader, kBootloader, kRebooting, kUnplugged };

// What a handle stands for, with the generation it was opened in, so that a later restart can be
// noticed.
struct OpenInterface {
    uint64_t generation;
    SimInterface identity;
};

}  // namespace

struct SimulatedMouse::State {
    // Both programs must be given the member profile, not the parameter, because they keep a
    // reference to it for their whole life.
    State(const SimProfile& p, Clock& c) : profile(p), clock(c), application(profile), bootloader(profile) {}

    // Declared ahead of the two programs that refer to it, since members are built in this order.
    // For the same reason a State must not be copied.
    SimProfile profile;
    Clock& clock;
    SimApplicationFirmware application;
    // Lives through every restart and unplug, so the blocks held and the announced image last
    // until the next start request.
    SimBootloader bootloader;
    mutable std::mutex mutex;

    Phase phase = Phase::kNormal;
    // The mode an unplugged (or powerless) mouse comes back in.
    Phase returnPhase = Phase::kBootloader;
    // Clock time at which a restart or an absence ends; it has no effect in the two running modes.
    uint64_t phaseEndsAtMs = 0;
    bool phaseEndless = false;
    // Every restart makes the handles of the earlier run stale.
    uint64_t generation = 0;

    std::map<HidHandle, OpenInterface> handles;
    HidHandle nextHandle = 1;
    uint32_t lastError = 0;

    // The responses waiting to be read, by report id.
    std::map<uint8_t, SimAnswer> answers;
    // The busy reads belong to the id of the response, which can differ from the request's: a
    // block write on the long id is answered on the short one.
    uint8_t busyReportId = 0;
    int busyReadsLeft = 0;
    // What is left of each fault, counted down as it strikes. Restarts do not refill these or
    // reset the two counters below.
    int sendErrorsLeft = 0;
    int readErrorsLeft = 0;
    int shortRepliesLeft = 0;
    int unansweredReadsLeft = 0;
    int unansweredSendsLeft = 0;
    int wrongStatusesLeft = 0;
    int blockWritesSeen = 0;
    int exchangesSeen = 0;

    // The one way to change phase after construction. Paths and handles go stale, and responses
    // not yet read are lost. A negative delay makes the phase endless; a delay of 1500 at clock
    // time 4000 ends it at 5500.
    void EnterPhase(Phase next, int32_t delayMs) {
        phase = next;
        phaseEndless = delayMs < 0;
        phaseEndsAtMs = clock.NowMs() + static_cast<uint64_t>(std::max<int32_t>(delayMs, 0));
        ++generation;
        answers.clear();
        busyReadsLeft = 0;
    }

    // Moves from a restart to the next mode once its delay has passed.
    void CatchUpWithClock() {
        // In a running mode the time has passed but no branch matches, so nothing happens.
        if (phaseEndless || clock.NowMs() < phaseEndsAtMs) return;
        if (phase == Phase::kStartingBootloader) {
            EnterPhase(Phase::kBootloader, 0);
        } else if (phase == Phase::kRebooting) {
            // The new version counts from the end of the reboot, not from the complete command.
            application.InstallUpdate();
            EnterPhase(Phase::kNormal, 0);
        } else if (phase == Phase::kUnplugged) {
            EnterPhase(returnPhase, 0);
        }
    }

    // Both thresholds must be reached, and 0 always is. The counters go up before this is asked,
    // so faultsFromExchange = 5 lets the fifth exchange be the first to fail.
    bool FaultsArmed() const {
        return blockWritesSeen >= profile.faultsFromBlockWrite && exchangesSeen >= profile.faultsFromExchange;
    }

    // The mode the mouse is in, or comes back in after a restart under way.
    Phase ModeItReturnsIn() const {
        switch (phase) {
            case Phase::kNormal:
            case Phase::kRebooting: return Phase::kNormal;
            case Phase::kStartingBootloader:
            case Phase::kBootloader: return Phase::kBootloader;
            case Phase::kUnplugged: return returnPhase;
        }
        return Phase::kNormal;
    }

    // The transfer in flight is cut; the mouse comes back in `back`.
    SimBusReply Vanish(Phase back) {
        returnPhase = back;
        EnterPhase(Phase::kUnplugged, profile.replugDelayMs);
        return {SimBusOutcome::kUnplugged, 0, {}};
    }

    // A bootloader that has accepted the complete command has a whole new
    // firmware: the restart runs it. Otherwise the request in flight is lost.
    SimBusReply LosePower() {
        // Has to look at the waiting answers before Vanish clears them. If the complete command
        // was exchange 40 and the power goes at 41, the mouse returns in normal mode with the new
        // version.
        const bool completed = std::any_of(answers.begin(), answers.end(),
                                           [](const auto& waiting) { return waiting.second.restartWhenRead; });
        if (phase == Phase::kBootloader && completed) {
            application.InstallUpdate();
            return Vanish(Phase::kNormal);
        }
        return Vanish(ModeItReturnsIn());
    }

    // Counts the exchange; an unplug or a power loss set for it cuts it.
    bool CutAtExchange(SimBusReply& cut) {
        // Counting starts at 1, so a setting of 0 never matches, and each cut strikes only once.
        // If both name the same exchange, the unplug wins.
        ++exchangesSeen;
        if (exchangesSeen == profile.unplugAtExchange) {
            cut = Vanish(ModeItReturnsIn());
            return true;
        }
        if (exchangesSeen == profile.powerLossAtExchange) {
            cut = LosePower();
            return true;
        }
        return false;
    }

    // Only builds the reply; lastError is set later by Deliver, and not at all for callers on the
    // bus.
    SimBusReply Refuse(uint32_t code) const { return {SimBusOutcome::kFailed, code, {}}; }

    // The order of the checks decides what counts: an absent mouse or a wrong length is refused
    // before the exchange is counted, while a send lost to a fault is counted but never reaches
    // the firmware.
    SimBusReply SetReport(std::vector<uint8_t> request) {
        CatchUpWithClock();
        if (!PresentInterfaces()) return Refuse(kErrorDeviceNotConnected);
        if (request.empty() || ReportLength(request[0]) != request.size()) return Refuse(kErrorInvalidParameter);
        if (SimBusReply cut; CutAtExchange(cut)) return cut;
        if (phase == Phase::kBootloader && bootloader.IsBlockWrite(request)) {
            // Counted ahead of the faults, so a fault set from the third block write can strike
            // that very write. An unplug here loses the block.
            ++blockWritesSeen;
            if (blockWritesSeen == profile.unplugAtBlockWrite) return Vanish(Phase::kBootloader);
        }
        if (FaultsArmed()) {
            if (unansweredSendsLeft > 0) {
                --unansweredSendsLeft;
                return {SimBusOutcome::kSilent, 0, {}};
            }
            if (sendErrorsLeft > 0) {
                --sendErrorsLeft;
                return Refuse(profile.sendError);
            }
        }
        SimAnswer answer;
        const bool complete = phase == Phase::kBootloader && bootloader.IsComplete(request);
        if (phase == Phase::kBootloader) {
            // Unlike a rejected status, this refusal fails the transfer itself and leaves any
            // earlier response waiting.
            if (!bootloader.AcceptsRequest(request)) return Refuse(kErrorInvalidParameter);
            answer = bootloader.Answer(request);
        } else {
            answer = application.Answer(request);
        }
        busyReportId = answer.response[0];
        // Set afresh by each answered request. With busyReads = 1 and completeBusyReads = 2, a
        // complete command is followed by three busy reads, and the fourth read gets the answer.
        busyReadsLeft = profile.busyReads + (complete ? profile.completeBusyReads : 0);
        // Replaces an unread response with the same id; one under another id stays.
        answers[answer.response[0]] = std::move(answer);
        return {};
    }

    SimBusReply GetReport(uint8_t reportId) {
        CatchUpWithClock();
        if (!PresentInterfaces()) return Refuse(kErrorDeviceNotConnected);
        const size_t length = ReportLength(reportId);
        if (length == 0) return Refuse(kErrorInvalidParameter);
        if (SimBusReply cut; CutAtExchange(cut)) return cut;
        if (FaultsArmed()) {
            if (unansweredReadsLeft > 0) {
                --unansweredReadsLeft;
                return {SimBusOutcome::kSilent, 0, {}};
            }
            if (readErrorsLeft > 0) {
                --readErrorsLeft;
                return Refuse(profile.readError);
            }
        }
        // The reply when nothing is waiting under this id: the id, status 0 and zeros.
        SimBusReply reply{SimBusOutcome::kAnswered, 0, NewSimResponse(reportId, length, 0)};
        // Needs no armed faults. The present exchange is already counted, so a setting of 7 makes
        // a read that is exchange 7 busy, and every later one too.
        const bool busyForEver = profile.busyFromExchange > 0 && exchangesSeen >= profile.busyFromExchange;
        if (busyForEver) {
            reply.report[kStatusOffset] = kStatusBusy;
        } else if (reportId == busyReportId && busyReadsLeft > 0) {
            --busyReadsLeft;
            reply.report[kStatusOffset] = kStatusBusy;
        } else if (auto waiting = answers.find(reportId); waiting != answers.end()) {
            // The response is copied and stays waiting, so a second read gets it again. The copy
            // must come before EnterPhase, which clears the map and leaves this iterator invalid.
            reply.report = waiting->second.response;
            if (waiting->second.restartWhenRead) {
                if (phase == Phase::kBootloader)
                    EnterPhase(Phase::kRebooting, profile.rebootDelayMs);
                else
                    EnterPhase(Phase::kStartingBootloader, profile.bootloaderDelayMs);
            }
        }
        // Laid over the reply after the restart was decided, so the mouse restarts even though the
        // host reads a wrong status.
        if (wrongStatusesLeft > 0 && FaultsArmed()) {
            --wrongStatusesLeft;
            reply.report[kStatusOffset] = profile.wrongStatus;
        }
        // A reply that is already no longer than the limit is left whole and does not use up the
        // count.
        if (shortRepliesLeft > 0 && FaultsArmed() && profile.shortReplyLength < reply.report.size()) {
            --shortRepliesLeft;
            reply.report.resize(profile.shortReplyLength);
        }
        return reply;
    }

    // Null when the profile has no mouse or while it is off the bus; callers use it as the test
    // for presence.
    const std::vector<SimInterface>* PresentInterfaces() const {
        if (!profile.present) return nullptr;
        if (phase == Phase::kNormal) return &kNormalInterfaces;
        if (phase == Phase::kBootloader) return &kBootloaderInterfaces;
        return nullptr;
    }

    // Outside the bootloader this gives the application's lengths even while the mouse is away, so
    // callers check presence first.
    size_t ReportLength(uint8_t reportId) const {
        return phase == Phase::kBootloader ? bootloader.ReportLength(reportId) : application.ReportLength(reportId);
    }

    // Paths name the restart they belong to, so that a path from before a
    // restart no longer opens.
    std::vector<std::string> InterfacePaths() const {
        // From the start in normal mode, the command channel is "sim-mouse/0/3". Entering and
        // leaving a restart each raise the generation, so in the bootloader it becomes
        // "sim-mouse/2/1".
        std::vector<std::string> paths;
        const auto* present = PresentInterfaces();
        if (!present) return paths;
        for (size_t i = 0; i < present->size(); ++i)
            paths.push_back("sim-mouse/" + std::to_string(generation) + "/" + std::to_string(i));
        return paths;
    }

    bool Fail(uint32_t code) {
        lastError = code;
        return false;
    }

    // The handle's interface when it belongs to the running mode.
    const OpenInterface* Live(HidHandle handle) {
        // A handle never opened or already closed is invalid, while one from before a restart
        // reports a missing device and stays in the map until closed. The pointer returned is good
        // only while the lock is held.
        CatchUpWithClock();
        auto found = handles.find(handle);
        if (found == handles.end()) {
            Fail(kErrorInvalidHandle);
            return nullptr;
        }
        if (found->second.generation != generation || !PresentInterfaces()) {
            Fail(kErrorDeviceNotConnected);
            return nullptr;
        }
        return &found->second;
    }

    bool IsCommandChannel(const OpenInterface& open) const {
        return open.identity.usagePage == kCommandUsagePage && open.identity.usage == kCommandUsage;
    }
};

SimulatedMouse::SimulatedMouse(const SimProfile& profile, Clock& clock)
    : state_(std::make_unique<State>(profile, clock)) {
    // A fault with a code or length of 0 gets no count, whatever the profile says, since there
    // would be nothing to report.
    state_->sendErrorsLeft = profile.sendError ? profile.sendErrorCount : 0;
    state_->readErrorsLeft = profile.readError ? profile.readErrorCount : 0;
    state_->shortRepliesLeft = profile.shortReplyLength > 0 ? profile.shortReplyCount : 0;
    state_->unansweredReadsLeft = profile.unansweredReads;
    state_->unansweredSendsLeft = profile.unansweredSends;
    state_->wrongStatusesLeft = profile.wrongStatus ? profile.wrongStatusCount : 0;
    if (profile.startInBootloader) state_->phase = Phase::kBootloader;
    if (profile.plugInDelayMs > 0) {
        // The starting mode must be saved before EnterPhase overwrites it, as the mouse appears in
        // that mode once plugged in.
        state_->returnPhase = state_->phase;
        state_->EnterPhase(Phase::kUnplugged, profile.plugInDelayMs);
    }
}

// A mouse left behind is written out whole or not at all: a profile cut
// short would start the next run from a mouse that never was.
SimulatedMouse::~SimulatedMouse() {
    const std::string& path = state_->profile.stateFile;
    if (path.empty()) return;
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << SimMouseProfileText(LeftBehind());
        // On a failed write the state file keeps its earlier content. The enclosing block closes
        // the stream before the rename.
        if (!out.flush()) return;
    }
    std::rename(partial.c_str(), path.c_str());
}

std::vector<std::string> SimulatedMouse::ListInterfaces() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->CatchUpWithClock();
    return state_->InterfacePaths();
}

HidHandle SimulatedMouse::Open(const std::string& path) {
    auto& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.CatchUpWithClock();
    const auto* present = s.PresentInterfaces();
    // Only paths of the present generation are compared, and the position of the match picks the
    // interface it names.
    const auto paths = present ? s.InterfacePaths() : std::vector<std::string>();
    auto match = std::find(paths.begin(), paths.end(), path);
    if (match == paths.end()) {
        s.Fail(kErrorDeviceNotConnected);
        return kNoHidHandle;
    }
    HidHandle handle = s.nextHandle++;
    s.handles[handle] = {s.generation, (*present)[static_cast<size_t>(match - paths.begin())]};
    return handle;
}

bool SimulatedMouse::GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    const auto* open = state_->Live(handle);
    if (!open) return false;
    vendorId = open->identity.vendorId;
    productId = open->identity.productId;
    return true;
}

bool SimulatedMouse::GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    const auto* open = state_->Live(handle);
    if (!open) return false;
    usagePage = open->identity.usagePage;
    usage = open->identity.usage;
    return true;
}

// The seam hands a report over the way the kernel's hidraw does, as the
// hidraw backend reports it: a refused transfer keeps its error, a request
// that is never answered fails with EIO after the kernel's timeout, a
// transfer cut by an unplug fails with EIO, and a read answered with fewer
// bytes than asked is a failed read (the backend's ERROR_CRC).
bool SimulatedMouse::SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) {
    // The lock must be released before Deliver, which takes the same mutex and may wait first.
    SimBusReply reply;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        const auto* open = state_->Live(handle);
        if (!open) return false;
        // Only the command collection declares feature reports.
        if (!state_->IsCommandChannel(*open) || !buffer || length == 0)
            return state_->Fail(kErrorInvalidParameter);
        reply = state_->SetReport(std::vector<uint8_t>(buffer, buffer + length));
    }
    return Deliver(reply, nullptr, 0);
}

bool SimulatedMouse::GetFeature(HidHandle handle, uint8_t* buffer, size_t length) {
    SimBusReply reply;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        const auto* open = state_->Live(handle);
        if (!open) return false;
        // The first byte of the buffer names the report, and the length must be exactly that
        // report's length in the running mode.
        if (!state_->IsCommandChannel(*open) || !buffer || length == 0 ||
            state_->ReportLength(buffer[0]) != length)
            return state_->Fail(kErrorInvalidParameter);
        reply = state_->GetReport(buffer[0]);
    }
    return Deliver(reply, buffer, length);
}

// Turns what happened on the bus into success or an error code. A send passes no buffer, so it
// ends once the request was taken.
bool SimulatedMouse::Deliver(const SimBusReply& reply, uint8_t* buffer, size_t length) {
    // Waits without the lock, so other calls can go on during the timeout.
    if (reply.outcome == SimBusOutcome::kSilent) state_->clock.WaitMs(kUnansweredRequestTimeoutMs);
    std::lock_guard<std::mutex> lock(state_->mutex);
    switch (reply.outcome) {
        case SimBusOutcome::kFailed:
            return state_->Fail(reply.error);
        case SimBusOutcome::kSilent:
        case SimBusOutcome::kUnplugged:
            return state_->Fail(kErrorWriteFault);
        case SimBusOutcome::kAnswered:
            break;
    }
    if (!buffer) return true;
    // Nothing is copied from a short reply, so the caller's buffer keeps its content.
    if (reply.report.size() < length) return state_->Fail(kErrorCrc);
    std::copy_n(reply.report.begin(), length, buffer);
    return true;
}

// Needs no handle, sets no last error and does not wait out a silent request; the caller gets the
// outcome and acts on it.
SimBusReply SimulatedMouse::SetReportOnBus(const uint8_t* data, size_t length) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->SetReport(std::vector<uint8_t>(data, data + length));
}

SimBusReply SimulatedMouse::GetReportOnBus(uint8_t reportId) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->GetReport(reportId);
}

// Successful calls do not reset it, so it is meaningful only right after a failure.
uint32_t SimulatedMouse::LastError() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->lastError;
}

// Closing an unknown handle does nothing.
void SimulatedMouse::Close(HidHandle handle) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->handles.erase(handle);
}

bool SimulatedMouse::InBootloader() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->CatchUpWithClock();
    return state_->profile.present && state_->phase == Phase::kBootloader;
}

bool SimulatedMouse::Absent() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->CatchUpWithClock();
    return state_->PresentInterfaces() == nullptr;
}

// During the reboot after an update this is still the old version.
uint16_t SimulatedMouse::CurrentVersion() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->CatchUpWithClock();
    return state_->application.Version();
}

// Includes handles made stale by a restart, so it shows handles that were never closed.
int SimulatedMouse::OpenHandleCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return static_cast<int>(state_->handles.size());
}

int SimulatedMouse::AcceptedBlockWrites() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->bootloader.AcceptedBlockWrites();
}

int SimulatedMouse::CompletedUpdates() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->bootloader.CompletedUpdates();
}

std::vector<uint8_t> SimulatedMouse::HeldBlock(uint8_t blockNumber) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->bootloader.HeldBlock(blockNumber);
}

// The mouse as the next run should find it: faults and the plug-in delay are not carried over. The
// clock need not be consulted, because a restart under way and the same restart finished give the
// same result.
SimProfile SimulatedMouse::LeftBehind() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    const SimProfile& p = state_->profile;
    SimProfile left;
    left.present = p.present;
    // An unplugged mouse is saved in the mode it would have come back in, so an update cut short
    // leaves it in the bootloader.
    left.startInBootloader = state_->ModeItReturnsIn() == Phase::kBootloader;
    left.modelCode = p.modelCode;
    left.version = state_->application.Version();
    // A firmware restarting after the complete command is the new one already.
    if (state_->phase == Phase::kRebooting) left.version = p.versionAfterUpdate;
    left.versionAfterUpdate = p.versionAfterUpdate;
    left.bootloaderDelayMs = p.bootloaderDelayMs;
    left.rebootDelayMs = p.rebootDelayMs;
    left.commandCollectionSecond = p.commandCollectionSecond;
    left.replugDelayMs = p.replugDelayMs;
    left.stateFile = p.stateFile;
    return left;
}

}  // namespace zeltar
