#pragma once
// The start that every updater program makes, in one place and alike: the
// program folder, the mouse (the platform's, or a simulated one) and its
// clock, the single-instance lock, the run's trace and the notice for a
// mouse the user may not open. A program keeps only its view and its loop:
//
//   UpdaterSession session(host);
//   if (!session.Begin(options) || !session.Connect(sleeper)) -> show session.Refusal(), end with its code
//   show session.Warning() if there is one
//   UpdaterContext context(session.Traced(view), session.GetClock(), ui, session.System(), session.Hid());
//   session.Watch(context, noteLine);
//   ... the program's own loop ...
//   session.End(code) -> show what it returns, end with code
//
// Nothing here is process-wide: a program may run sessions one after
// another, and tests run them in-process.
#include <functional>
#include <memory>
#include <string>

#include "app/updater_context.h"
#include "base/clock.h"
#include "base/single_instance.h"
#include "base/system_services.h"
#include "base/view.h"
#include "device/hid_platform.h"
#include "frontend/access_notice.h"
#include "frontend/front_end_options.h"
#include "frontend/program_folder_services.h"
#include "frontend/trace.h"

namespace zeltar {

// Names a trace file when no --trace does, so that support can ask a user
// to start a window program with it set.
constexpr const char* kTraceEnvironmentVariable = "ZELTAR_TRACE";

// A simulated mouse; only the programs that simulate have one
// (frontend/mouse_simulation.h).
class MouseSimulation {
public:
    virtual ~MouseSimulation() = default;
    // Reads the mouse's profile at path (empty: the program's default
    // mouse); false with a message that names the file.
    virtual bool Load(SystemServices& system, const std::string& path, std::string& error) = 0;
    // The mouse of the profile read, on clock.
    virtual std::unique_ptr<HidPlatform> CreateMouse(Clock& clock) = 0;
};

// What a program gives its session from the process it runs in.
struct SessionHost {
    SystemServices* system = nullptr;  // the platform's services
    // The platform's HID backend (null when the system's HID interface
    // cannot be used); empty in a program that only simulates.
    std::function<std::unique_ptr<HidPlatform>()> openNativeBackend;
    // The simulated mouse; null in a program that never simulates.
    MouseSimulation* simulation = nullptr;
    // The single-instance lock; null when another updater holds it.
    std::function<std::unique_ptr<SingleInstanceLock>()> acquireSingleInstance;
    // An environment variable's value, empty when it is not set; may be empty.
    std::function<std::string(const std::string& name)> environment;
    // How a user gets permission to open the mouse on this platform.
    std::string accessDeniedHelp;
};

// Why a session cannot go on, and how its program ends.
struct SessionRefusal {
    int code = 0;             // the exit status (base/exit_codes.h)
    std::string message;      // for the user, without the program's name
    bool anotherInstance = false;  // another updater runs (the Windows program ends silently then)
};

class UpdaterSession {
public:
    explicit UpdaterSession(const SessionHost& host);
    ~UpdaterSession();
    UpdaterSession(const UpdaterSession&) = delete;
    UpdaterSession& operator=(const UpdaterSession&) = delete;

    // In this order: the program folder (a usage error when it is missing or
    // no folder), the simulated mouse's profile (a usage error when it cannot
    // be read), the single-instance lock (not for a simulation: the
    // simulated mouse is no shared device) and the trace file, created only
    // once the lock is held, so that a refused second run leaves the running
    // one's trace alone. False with Refusal() when the run cannot go on.
    // A trace file named by --trace that cannot be written is a refusal; one
    // named only by $ZELTAR_TRACE is a Warning(), and the run goes on
    // without a trace: the variable may linger from an earlier support case.
    bool Begin(const SessionOptions& options);

    // After Begin: what the program tells the user although the run goes
    // on (without the program's name); empty when there is nothing.
    const std::string& Warning() const { return warning_; }

    // The clock (waits through sleeper, which may be null and must outlive
    // the session) and the mouse, both traced when the run is. False with
    // Refusal() when the platform's mouse cannot be reached.
    bool Connect(Sleeper* sleeper);

    const SessionRefusal& Refusal() const { return refusal_; }

    // After Begin: the system services with the program folder applied.
    SystemServices& System() { return *system_; }
    // After Connect: what the core runs on.
    Clock& GetClock();
    HidPlatform& Hid();
    // The view that the core is to draw on: view, or its traced wrapper.
    View& Traced(View& view);

    // Sends the context's searches, log lines and failure cause to the
    // trace, and tells notes (may be empty) once when a search found only a
    // mouse the user may not open. What notes uses must outlive the context.
    void Watch(UpdaterContext& context, NoteLine notes);

    // Ends the trace with the run's exit status; a message for the user when
    // the trace file is incomplete, else empty.
    std::string End(int code);

private:
    bool Refuse(int code, std::string message, bool anotherInstance = false);

    SessionHost host_;
    SessionOptions options_;
    SessionRefusal refusal_;
    std::string warning_;
    SystemServices* system_ = nullptr;
    std::unique_ptr<ProgramFolderServices> folderServices_;
    bool simulated_ = false;
    std::unique_ptr<SingleInstanceLock> instance_;
    std::string traceName_;
    std::unique_ptr<AppendFile> traceFile_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<TraceWriter> trace_;
    std::unique_ptr<TracingClock> tracingClock_;
    std::unique_ptr<HidPlatform> backend_;
    std::unique_ptr<TracingHidPlatform> tracingHid_;
    std::unique_ptr<TracingView> tracingView_;
    std::unique_ptr<AccessNotice> accessNotice_;
};

}  // namespace zeltar
