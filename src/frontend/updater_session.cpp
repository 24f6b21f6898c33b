/*
 * Sets up a run in stages and keeps the objects it needs. Begin settles the system services, the
 * kind of mouse, the instance lock and the trace file; Connect builds the clock and mouse from
 * those choices and wraps both if a trace file is open. The accessors then hand out the wrapper
 * where there is one, else the bare object. A stage that fails stores its reason through Refuse
 * and returns false.
 */
#include "frontend/updater_session.h"

#include <utility>

#include "base/exit_codes.h"

namespace zeltar {

namespace {

// Why folder cannot be the program folder, or null when it can.
const char* FolderProblem(SystemServices& system, const std::string& folder) {
    if (system.IsFolder(folder)) return nullptr;
    return system.PathExists(folder) ? "is not a folder" : "does not exist";
}

}  // namespace

UpdaterSession::UpdaterSession(const SessionHost& host) : host_(host), system_(host.system) {}

// Members are destroyed in reverse order of declaration, so wrappers go before what they wrap, the
// trace writer flushes while its file and clock still exist, and the instance lock is released
// after the trace file is closed.
UpdaterSession::~UpdaterSession() = default;

bool UpdaterSession::Refuse(int code, std::string message, bool anotherInstance) {
    refusal_.code = code;
    refusal_.message = std::move(message);
    refusal_.anotherInstance = anotherInstance;
    return false;
}

bool UpdaterSession::Begin(const SessionOptions& options) {
    options_ = options;
    if (!options.programFolder.empty()) {
        const std::string folder = WithoutTrailingSeparators(options.programFolder, system_->PathSeparator());
        if (const char* problem = FolderProblem(*system_, folder)) {
            return Refuse(kExitUsage, "the program folder " + options.programFolder + " " + problem);
        }
        folderServices_ = std::make_unique<ProgramFolderServices>(*system_, folder);
        // The profile and the trace file below are opened through these services, so the folder
        // must be settled first.
        system_ = folderServices_.get();
    }

    // Without a native backend the run is simulated even if no profile is named; Load then gets an
    // empty path.
    simulated_ = !options.simulateProfile.empty() || !host_.openNativeBackend;
    if (simulated_) {
        std::string error;
        if (host_.simulation == nullptr) return Refuse(kExitUsage, "this program has no simulated mouse");
        if (!host_.simulation->Load(*system_, options.simulateProfile, error)) return Refuse(kExitUsage, error);
    } else {
        instance_ = host_.acquireSingleInstance();
        if (!instance_) return Refuse(kExitFailure, DescribeRunningInstance(kSingleInstanceName), true);
    }

    traceName_ = options.traceFile;
    const bool fromEnvironment = traceName_.empty() && host_.environment;
    if (fromEnvironment) traceName_ = host_.environment(kTraceEnvironmentVariable);
    if (!traceName_.empty()) {
        traceFile_ = system_->CreateForWrite(traceName_);
        if (!traceFile_ && !fromEnvironment) return Refuse(kExitFailure, "cannot write the trace file " + traceName_);
        if (!traceFile_) {
            warning_ = std::string("cannot write the trace file ") + traceName_ + " that " +
                       kTraceEnvironmentVariable + " names; the run goes on without a trace";
        }
    }
    return true;
}

bool UpdaterSession::Connect(Sleeper* sleeper) {
    // Virtual time uses neither the time scale nor the sleeper.
    if (options_.virtualTime) {
        clock_ = std::make_unique<VirtualClock>();
    } else {
        clock_ = std::make_unique<RealClock>(options_.timeScale, sleeper);
    }
    if (traceFile_) {
        trace_ = std::make_unique<TraceWriter>(*traceFile_, *clock_);
        tracingClock_ = std::make_unique<TracingClock>(*clock_, *trace_);
    }
    // The simulated mouse keeps its own time on the untraced clock: its
    // delays are no waits of the updater's.
    backend_ = simulated_ ? host_.simulation->CreateMouse(*clock_) : host_.openNativeBackend();
    if (!backend_) return Refuse(kExitFailure, "the system's HID interface cannot be used");
    if (trace_) tracingHid_ = std::make_unique<TracingHidPlatform>(*backend_, *trace_);
    return true;
}

Clock& UpdaterSession::GetClock() { return tracingClock_ ? static_cast<Clock&>(*tracingClock_) : *clock_; }

HidPlatform& UpdaterSession::Hid() { return tracingHid_ ? static_cast<HidPlatform&>(*tracingHid_) : *backend_; }

View& UpdaterSession::Traced(View& view) {
    if (!trace_) return view;
    // A second call replaces the wrapper, which invalidates the reference returned before.
    tracingView_ = std::make_unique<TracingView>(view, *trace_);
    return *tracingView_;
}

void UpdaterSession::Watch(UpdaterContext& context, NoteLine notes) {
    // The notice asks the bare backend, not the tracing one.
    if (notes) accessNotice_ = std::make_unique<AccessNotice>(std::move(notes), *backend_, host_.accessDeniedHelp);
    // The observers capture this session, so it must outlive their use by the context.
    context.link.SetFindObserver([this](uint16_t productId, bool found) {
        if (trace_) trace_->Find(productId, found);
        if (accessNotice_) accessNotice_->AfterFind(found);
    });
    if (!trace_) return;
    context.log.SetLineObserver([this](const std::string& line) { trace_->LogLine(line); });
    context.SetFailureCauseObserver([this](const FailureCause& cause) { trace_->Cause(cause); });
}

std::string UpdaterSession::End(int code) {
    if (!trace_) return {};
    trace_->Exit(code);
    // Good is asked only after Exit has written the collected lines, so a failure of that last
    // write counts too.
    return trace_->Good() ? std::string() : "the trace file " + traceName_ + " is incomplete";
}

}  // namespace zeltar
