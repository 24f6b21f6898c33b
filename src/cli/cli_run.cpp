#include "cli/cli_run.h"

#include <cctype>
#include <istream>
#include <optional>
#include <ostream>

#include "base/exit_codes.h"
#include "base/printable_text.h"
#include "app/startup_check.h"
#include "app/ui_dispatcher.h"
#include "app/updater_context.h"
#include "base/version_text.h"
#include "cli/cli_options.h"
#include "frontend/console.h"
#include "frontend/mouse_simulation.h"
#include "frontend/updater_session.h"
#include "cli/terminal_view.h"

namespace zeltar {

namespace {

constexpr const char* kProgramName = "zeltar-updater-cli";

bool IsYes(const std::string& answer) {
    std::string word;
    for (char c : answer) {
        if (!std::isspace(static_cast<unsigned char>(c))) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word == "y" || word == "yes";
}

// Screens 04 and 05 offer a downgrade or an update: OK or Cancel.
bool AcceptOffer(UpdaterContext& ctx, const CliOptions& options, const CliHost& host, Console& console) {
    const char* what = ctx.updateMode.load() == kUpdateModeDowngrade ? "Downgrade" : "Update";
    std::string question =
        std::string(what) + " firmware " + ctx.deviceVersionText + " -> " + ctx.firmware.fileVersionText + "?";
    if (options.yes) {
        console.Line(question + " yes (--yes)");
        return true;
    }
    if (!host.inIsTerminal) {
        console.Line(question + " no: there is no terminal to ask on (--yes accepts)");
        return false;
    }
    console.Prompt(question + " [y/N] ");
    std::string answer;
    if (!std::getline(*host.in, answer)) {
        console.Line("");
        return false;
    }
    return IsYes(answer);
}

// Screen 09 says "Successfully update" whatever the mouse reports when it
// is back; the exit status also asks for the package's version on it.
bool UpdateConfirmed(const UpdaterContext& ctx, const CliHost& host) {
    const int32_t reported = ctx.versionAfterUpdate.load();
    if (reported == ctx.firmware.fileFirmwareVersion) return true;
    const std::string what = reported == UpdaterContext::kNoVersionAfterUpdate
                                 ? std::string("no firmware version")
                                 : "firmware " + VersionText(static_cast<uint16_t>(reported));
    *host.err << kProgramName << ": after the update the mouse reports " << what << ", expected "
              << ctx.firmware.fileVersionText << "\n";
    return false;
}

// Screen 01 says only "Firmware incorrect"; the terminal also names the
// file and what is wrong with it.
void ExplainRefusedFile(const UpdaterContext& ctx, const CliHost& host) {
    if (ctx.refusedFile.empty()) return;
    *host.err << kProgramName << ": " << PrintableText(ctx.refusedFile) << ": " << ctx.refusalCause << "\n";
}

int ExitCodeFor(std::optional<ScreenId> lastScreen, bool declined, const UpdaterContext& ctx, const CliHost& host) {
    if (declined) return kExitDeclined;
    if (!lastScreen || !IsSuccessScreen(*lastScreen)) return kExitFailure;
    return *lastScreen != ScreenId::Screen09 || UpdateConfirmed(ctx, host) ? kExitSuccess : kExitFailure;
}

// Keeps the terminal's interrupts from ending the process while the flash
// worker writes the mouse.
class InterruptHold {
public:
    InterruptHold(const CliHost& host, bool hold) : host_(host), held_(hold && host.holdInterrupts) {
        if (held_) host_.holdInterrupts(true);
    }
    ~InterruptHold() {
        if (held_) host_.holdInterrupts(false);
    }
    InterruptHold(const InterruptHold&) = delete;
    InterruptHold& operator=(const InterruptHold&) = delete;

private:
    const CliHost& host_;
    bool held_;
};

// One updater run on the terminal, from the start-up check to its end.
int RunUpdater(const CliOptions& options, const CliHost& host, UpdaterSession& session) {
    Console console(*host.out, host.outIsTerminal);
    TerminalView terminal(console);
    QueueDispatcher ui;
    bool declined = false;
    int code = kExitFailure;
    {
        UpdaterContext ctx(session.Traced(terminal), session.GetClock(), ui, session.System(), session.Hid());
        session.Watch(ctx, [&console](const std::string& line) { console.Line(line); });
        ctx.SetWorkerFinishedHook([&ui] { ui.Wake(); });

        RunStartupCheck(ctx);
        int32_t mode = ctx.updateMode.load();
        if (!ctx.Ended() && !ctx.WorkerStarted() && (mode == kUpdateModeDowngrade || mode == kUpdateModeUpdate)) {
            if (AcceptOffer(ctx, options, host, console)) {
                ConfirmUpdate(ctx);
            } else {
                declined = true;
                CloseUpdater(ctx);
            }
        }
        // The terminal shows no buttons: once the screen is final (at once,
        // or when the flash worker has ended) the run is over.
        InterruptHold hold(host, ctx.WorkerStarted());
        if (!ctx.Ended()) ctx.RequestEnd();
        ui.ProcessUntil([&ctx] { return ctx.Ended(); });
        if (terminal.LastScreen() == ScreenId::Screen01) ExplainRefusedFile(ctx, host);
        code = ExitCodeFor(terminal.LastScreen(), declined, ctx, host);
    }
    return code;
}

}  // namespace

int RunUpdaterCli(const std::vector<std::string>& args, const CliHost& host) {
    std::ostream& err = *host.err;
    CliOptions options;
    std::string error;
    if (!ParseCliOptions(args, options, error)) {
        err << kProgramName << ": " << error << "\nTry '" << kProgramName << " --help'.\n";
        return kExitUsage;
    }
    if (options.help) {
        *host.out << CliUsage();
        return kExitSuccess;
    }
    if (options.version) {
        *host.out << CliVersion();
        return kExitSuccess;
    }

    ProfiledMouseSimulation simulation;
    SessionHost sessionHost;
    sessionHost.system = host.system;
    sessionHost.openNativeBackend = host.openHidBackend;
    sessionHost.simulation = &simulation;
    sessionHost.acquireSingleInstance = host.acquireSingleInstance;
    sessionHost.environment = host.environment;
    sessionHost.accessDeniedHelp = host.accessDeniedHelp;
    SessionOptions sessionOptions;
    sessionOptions.programFolder = options.programFolder;
    sessionOptions.simulateProfile = options.simulateProfile;
    sessionOptions.virtualTime = options.virtualTime;
    sessionOptions.traceFile = options.traceFile;

    UpdaterSession session(sessionHost);
    if (!session.Begin(sessionOptions)) {
        err << kProgramName << ": " << session.Refusal().message << "\n";
        return session.Refusal().code;
    }
    int code = kExitFailure;
    if (session.Connect(host.sleeper)) {
        code = RunUpdater(options, host, session);
    } else {
        err << kProgramName << ": " << session.Refusal().message << "\n";
        code = session.Refusal().code;
    }
    const std::string traceProblem = session.End(code);
    if (!traceProblem.empty()) err << kProgramName << ": " << traceProblem << "\n";
    return code;
}

}  // namespace zeltar
