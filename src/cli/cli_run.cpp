/*
 * Takes one updater run from its arguments to an exit status. RunUpdaterCli reads the options,
 * RunWithOptions begins, connects and ends the session, and RunUpdater makes the start-up check,
 * puts an offer to the user and works the UI queue until the context has ended. The last screen
 * shown, together with whether the offer was declined, then decides both the exit status and the
 * report's status. With --json the same run sends its words to stderr, and stdout is left to the
 * report.
 */
#include "cli/cli_run.h"

#include <cctype>
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>

#include "base/exit_codes.h"
#include "base/printable_text.h"
#include "app/end_notice.h"
#include "app/not_permitted.h"
#include "app/startup_check.h"
#include "app/ui_dispatcher.h"
#include "app/updater_context.h"
#include "base/version_text.h"
#include "cli/cli_options.h"
#include "frontend/console.h"
#include "frontend/mouse_simulation.h"
#include "frontend/updater_session.h"
#include "cli/run_report.h"
#include "cli/terminal_view.h"

namespace zeltar {

namespace {

constexpr const char* kProgramName = kCliProgramName;

// Drops whitespace and case before comparing, so " YES " passes, while an empty answer leaves an
// empty word and means no.
bool IsYes(const std::string& answer) {
    std::string word;
    for (char c : answer) {
        if (!std::isspace(static_cast<unsigned char>(c))) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word == "y" || word == "yes";
}

// Screens 04 and 05 offer a downgrade or an update: OK or Cancel.
bool AcceptOffer(UpdaterContext& ctx, const ProgramOptions& options, const CliHost& host, Console& console) {
    // Any mode but a downgrade is worded as an update; the caller lets only these two through.
    const char* what = ctx.updateMode.load() == kUpdateModeDowngrade ? "Downgrade" : "Update";
    std::string question =
        std::string(what) + " firmware " + ctx.inputs.deviceVersionText + " -> " + ctx.inputs.firmware.fileVersionText + "?";
    if (options.yes) {
        console.Line(question + " yes (--yes)");
        return true;
    }
    // Input from a pipe is not taken as an answer: a "y" piped in still declines, and only --yes
    // accepts.
    if (!host.inIsTerminal) {
        console.Line(question + " no: there is no terminal to ask on (--yes accepts)");
        return false;
    }
    console.Prompt(question + " [y/N] ");
    std::string answer;
    // End of input counts as no. The empty line closes the prompt's line, since no Enter was typed
    // to do it.
    if (!std::getline(*host.in, answer)) {
        console.Line("");
        return false;
    }
    return IsYes(answer);
}

// Screen 09 says "Successfully update" whatever the mouse reports when it
// is back; the exit status also asks for the package's version on it.
bool UpdateConfirmed(const UpdaterContext& ctx, const CliHost& host) {
    // The text is both verdict and message: empty means that the update is confirmed.
    const std::string unconfirmed = UnconfirmedUpdateText(ctx.versionAfterUpdate.load(), ctx.inputs.firmware);
    if (unconfirmed.empty()) return true;
    *host.err << kProgramName << ": " << unconfirmed << "\n";
    return false;
}

// Screen 01 says only "Firmware incorrect"; the terminal also names the
// file and what is wrong with it.
void ExplainRefusedFile(const UpdaterContext& ctx, const CliHost& host) {
    if (ctx.inputs.refusedFile.empty()) return;
    *host.err << kProgramName << ": " << PrintableText(ctx.inputs.refusedFile) << ": " << ctx.inputs.refusalCause << "\n";
}

bool IsOfferScreen(std::optional<ScreenId> screen) {
    return screen == ScreenId::Screen04 || screen == ScreenId::Screen05;
}

// The order of the tests matters. A decline comes first, then a check that ended on an offer,
// which has its own status, and only then the question of success; a run without any screen has
// failed. UpdateConfirmed prints when it says no, and the || keeps it from being called for
// success screens other than 09.
int ExitCodeFor(std::optional<ScreenId> lastScreen, bool declined, const UpdaterContext& ctx, const CliHost& host) {
    if (declined) return kExitDeclined;
    if (ctx.settings.checkOnly && IsOfferScreen(lastScreen)) return kExitUpdateAvailable;
    if (!lastScreen || !IsSuccessScreen(*lastScreen)) return kExitFailure;
    return *lastScreen != ScreenId::Screen09 || UpdateConfirmed(ctx, host) ? kExitSuccess : kExitFailure;
}

constexpr const char* kBootloaderUnderCheck =
    "the mouse waits in its bootloader after an interrupted update; run without --check to finish the update";

const char* DeviceModeName(int mode) {
    switch (mode) {
        case kDeviceModeNormal: return "normal";
        case kDeviceModeBootloader: return "bootloader";
        default: return "none";
    }
}

// The status of a run that reached a screen, or ended without one.
const char* StatusOf(std::optional<ScreenId> lastScreen, bool declined, int code) {
    // Tested before the screen, since an offer screen would otherwise read as update-available.
    if (declined) return "declined";
    if (!lastScreen) return "failed";
    switch (*lastScreen) {
        case ScreenId::Screen01:
        case ScreenId::Screen11: return "refused";
        case ScreenId::Screen02: return "no-mouse";
        case ScreenId::Screen03: return "up-to-date";
        case ScreenId::Screen04:
        case ScreenId::Screen05: return "update-available";
        // The code already holds the verdict on the version that the mouse reported, so the status
        // and the exit code agree here.
        case ScreenId::Screen09: return code == kExitSuccess ? "updated" : "failed";
        default: return "failed";
    }
}

// Copies the context's findings into the report. It needs the final code, so it runs after
// ExitCodeFor, and it must run while ctx still exists.
void FillReport(RunReport& report, const UpdaterContext& ctx, std::optional<ScreenId> lastScreen, bool declined,
                int code) {
    report.status = StatusOf(lastScreen, declined, code);
    if (lastScreen) {
        // "%02d" turns 9 into "09"; snprintf cuts whatever would not fit the array.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02d", ScreenNumber(*lastScreen));
        report.screen = digits;
    }
    report.mouseMode = DeviceModeName(ctx.inputs.deviceModeFound);
    report.modelCode = ctx.inputs.modelCodeText;
    report.versionBefore = ctx.inputs.deviceVersionText;
    // Loaded once, so that the test and the conversion see the same value. The marker for no
    // version has to be sorted out before the cast to 16 bits, after which it could pass for a
    // version.
    const int32_t after = ctx.versionAfterUpdate.load();
    if (after != UpdaterContext::kNoVersionAfterUpdate) report.versionAfter = VersionText(static_cast<uint16_t>(after));
    report.packageFile = ctx.inputs.packageName;
    report.packageVersion = ctx.inputs.firmware.fileVersionText;
    if (!ctx.inputs.refusedFile.empty()) report.reason = PrintableText(ctx.inputs.refusedFile) + ": " + ctx.inputs.refusalCause;
    // Screen 02 says "Can not find"; the mouse is there, only closed to this user.
    if (ctx.inputs.mouseNotPermitted) {
        // Replaces what StatusOf made of the screen (no-mouse for screen 02) and any reason set
        // before.
        report.status = "failed";
        report.reason = kNotPermittedLead;
    }
    report.cause = ctx.LastFailureCause();
}

// Keeps the terminal's interrupts from ending the process while the flash
// worker writes the mouse.
class InterruptHold {
public:
    // Holds only when asked to and when the host supplied a function. held_ remembers this, so
    // that the destructor never releases a hold that was not taken.
    InterruptHold(const CliHost& host, bool hold) : host_(host), held_(hold && host.holdInterrupts) {
        if (held_) host_.holdInterrupts(true);
    }
    ~InterruptHold() {
        if (held_) host_.holdInterrupts(false);
    }
    // A copy would release the same hold a second time.
    InterruptHold(const InterruptHold&) = delete;
    InterruptHold& operator=(const InterruptHold&) = delete;

private:
    // The caller's host, which must outlive this object.
    const CliHost& host_;
    bool held_;
};

// One updater run on the terminal, from the start-up check to its end.
int RunUpdater(const ProgramOptions& options, const CliHost& host, UpdaterSession& session, RunReport& report) {
    Console console(*host.out, host.outIsTerminal);
    TerminalView terminal(console);
    QueueDispatcher ui;
    bool declined = false;
    int code = kExitFailure;
    {
        // Declared after the console, the view and the dispatcher, so that ctx is destroyed before
        // them: its hook and the watch hold references to them.
        UpdaterContext ctx(session.Traced(terminal), session.GetClock(), ui, session.System(), session.Hid());
        session.Watch(ctx, [&console](const std::string& line) { console.Line(line); });
        ctx.settings.checkOnly = options.check;
        // Set before the start-up check, which may already start the worker: the worker's end has
        // to wake the dispatcher, so that ProcessUntil looks at its condition again.
        ctx.SetWorkerFinishedHook([&ui] { ui.Wake(); });

        RunStartupCheck(ctx);
        int32_t mode = ctx.updateMode.load();
        const bool offered = mode == kUpdateModeDowngrade || mode == kUpdateModeUpdate;
        // The check may have ended the run or started the worker by itself, and then nothing is
        // left to ask. With --check an offer is only reported.
        if (!ctx.Ended() && !ctx.WorkerStarted() && offered && !options.check) {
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
        // The hold above lasts to the end of this block, so interrupts are let through again only
        // after the wait is over and the report is filled.
        if (!ctx.Ended()) ctx.RequestEnd();
        ui.ProcessUntil([&ctx] { return ctx.Ended(); });
        if (terminal.LastScreen() == ScreenId::Screen01) ExplainRefusedFile(ctx, host);
        if (ctx.LastFailureCause().Present())
            *host.err << kProgramName << ": " << CauseLine(ctx.LastFailureCause()) << "\n";
        // Such a check shows no screen and ends as a failure, so the cause has to be told here.
        if (ctx.settings.checkOnly && ctx.inputs.deviceModeFound == kDeviceModeBootloader && !terminal.LastScreen()) {
            *host.err << kProgramName << ": " << kBootloaderUnderCheck << "\n";
            // FillReport runs later and replaces this reason only for a refused file or a mouse
            // closed to the user.
            report.reason = kBootloaderUnderCheck;
        }
        code = ExitCodeFor(terminal.LastScreen(), declined, ctx, host);
        FillReport(report, ctx, terminal.LastScreen(), declined, code);
    }
    return code;
}

// A run with its options read: from the program folder's check to the end.
int RunWithOptions(const ProgramOptions& options, const CliHost& host, RunReport& report) {
    std::ostream& err = *host.err;
    ProfiledMouseSimulation simulation;
    // A copy, because host is const and the simulation belongs to this run alone. The simulation
    // is declared before the session and so outlives it.
    SessionHost sessionHost = host.session;
    sessionHost.simulation = &simulation;

    UpdaterSession session(sessionHost);
    // A refused Begin returns without End; once Begin has succeeded, both outcomes of Connect lead
    // to End.
    if (!session.Begin(options.session)) {
        // Only another running instance counts as refused. For other causes the status stays
        // empty, and PrintReport derives it from the code.
        if (session.Refusal().anotherInstance) report.status = "refused";
        report.reason = session.Refusal().message;
        err << kProgramName << ": " << session.Refusal().message << "\n";
        return session.Refusal().code;
    }
    if (!session.Warning().empty()) err << kProgramName << ": " << session.Warning() << "\n";
    int code = kExitFailure;
    if (session.Connect(host.sleeper)) {
        code = RunUpdater(options, host, session, report);
    } else {
        report.reason = session.Refusal().message;
        err << kProgramName << ": " << session.Refusal().message << "\n";
        code = session.Refusal().code;
    }
    // End is given the run's code. A problem with the trace is told to the user but does not
    // change the exit status.
    const std::string traceProblem = session.End(code);
    if (!traceProblem.empty()) err << kProgramName << ": " << traceProblem << "\n";
    return code;
}

// Where the run did not say: a usage error, or a failure before the mouse.
const char* StatusOfExitCode(int code) { return code == kExitUsage ? "usage" : "failed"; }

// Keeps a status that the run has set and fills in only an empty one: "usage" for a usage error,
// "failed" for any other code.
void PrintReport(RunReport& report, int code, std::ostream& out) {
    report.exitCode = code;
    if (report.status.empty()) report.status = StatusOfExitCode(code);
    out << RunReportJson(report) << "\n";
    out.flush();
}

}  // namespace

int RunUpdaterCli(const std::vector<std::string>& args, const CliHost& host) {
    ProgramOptions options;
    std::string error;
    RunReport report;
    if (!ParseProgramOptions(CliSyntax(), args, options, error)) {
        *host.err << kProgramName << ": " << UsageErrorText(CliSyntax(), error) << "\n";
        // After a failed parse options.json cannot be relied on, so the raw arguments are searched
        // instead.
        if (AsksForJson(args)) {
            report.reason = error;
            PrintReport(report, kExitUsage, *host.out);
        }
        return kExitUsage;
    }
    // Help and version are answered before --json is looked at, so they print plain text even when
    // it is given.
    if (options.help) {
        *host.out << ProgramUsage(CliSyntax());
        return kExitSuccess;
    }
    if (options.version) {
        *host.out << ProgramVersion(CliSyntax());
        return kExitSuccess;
    }
    if (!options.json) return RunWithOptions(options, host, report);

    // The JSON object is all that stdout carries; the words go to stderr.
    CliHost quiet = host;
    // quiet is a copy, so host.out still leads to the real stdout when the report is printed.
    quiet.out = host.err;
    // Whether stderr is a terminal is not known here, so no redrawn progress bar is sent to it.
    quiet.outIsTerminal = false;
    const int code = RunWithOptions(options, quiet, report);
    PrintReport(report, code, *host.out);
    return code;
}

}  // namespace zeltar
