/*
 * Runs the updater's command line on a mouse described by a profile file and judges the end from
 * the exit status, the trace, the log and the state file of the mouse. The program folder must be
 * made before the first run. RunOnce does one run and gathers its traces into a RunResult, on
 * which both CleanExchanges and Run build. After a failed first run, Run feeds the mouse left
 * behind back in as the profile of a second. Runs in one work folder reuse the same file names, so
 * they must not overlap.
 */
#include "campaign/campaign_run.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/version_text.h"
#include "base/whole_file.h"
#include "cli/cli_run.h"
#include "log/clog.h"
#include "package/firmware_package.h"
#include "sim/simulated_mouse.h"
#include "support/trace_reader.h"

namespace zeltar::campaign {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the package bytes and the "\r\n" of config.ini as given on every platform.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A missing file reads as empty text. For a trace that becomes a missing exit event, and for the
// state file a mouse that cannot be parsed.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (!fs::exists(path)) return bytes;
    ReadWholeFile(path, bytes, kNoSizeLimit);
    return bytes;
}

// Every record of the log whole: a line end, then the line, which starts
// with its time stamp "[MM-DD hh:mm:ss.mmm]," and holds a message after it.
std::string LogProblem(const std::string& log, size_t tracedLines) {
    // The stamp has 18 characters between its brackets; with the brackets and the comma that makes
    // 21, so "]," sits at offset 19.
    constexpr size_t kStampLength = 21;
    size_t lines = 0;
    for (size_t start = 0; start < log.size(); ++lines) {
        if (log.compare(start, 2, "\r\n") != 0) return "a log record that does not start with a line end";
        const size_t lineStart = start + 2;
        // The last record has no line end after it, so the search then finds nothing and the size
        // of the log takes its place.
        const size_t end = std::min(log.find("\r\n", lineStart), log.size());
        const std::string line = log.substr(lineStart, end - lineStart);
        // The length is tested first, which keeps the later looks at offsets 0 and 19 inside the
        // line. A line of just the stamp has no message and counts as cut short.
        if (line.size() <= kStampLength || line[0] != '[' || line.compare(kStampLength - 2, 2, "],") != 0)
            return "a log line cut short";
        // Stops at the next line end without skipping it, because the next turn checks that its
        // record starts with one.
        start = end;
    }
    // The trace holds one event for each log line, so a lost or doubled record shows as a
    // difference in the counts.
    if (lines != tracedLines) return "the log holds another count of lines than the trace";
    return {};
}

// The trace read back: every line one event, the last the exit event with
// the run's exit status.
std::string TraceProblem(const std::vector<test::TraceEvent>& events, const std::vector<std::string>& badLines,
                         int code) {
    if (!badLines.empty()) return "a trace line that is no event";
    if (events.empty() || events.back().Event() != "exit") return "a trace without its exit event";
    if (events.back().Get("code") != std::to_string(code)) return "a trace whose exit event has another status";
    // The last event is left out, as it was found above to be the exit event.
    for (size_t i = 0; i + 1 < events.size(); ++i) {
        if (events[i].Event() == "exit") return "a trace with an exit event before its end";
    }
    return {};
}

}  // namespace

std::string Describe(int code, const std::string& screen, const std::string& label) {
    std::string text = "exit " + std::to_string(code) + " on screen " + (screen.empty() ? "none" : screen);
    if (!label.empty()) text += " showing " + label;
    return text;
}

// The package must lie under the very name that config.ini gives, here ZELTAR_Firmware_3.08.bin,
// so both are made from one string.
void MakeProgramFolder(const std::string& folder, const Family& family) {
    fs::create_directories(folder);
    const std::string version = VersionText(kPackageVersion);
    const std::string name = "ZELTAR_Firmware_" + version + ".bin";
    WriteFile(folder + "/config.ini", "[Firmware]\r\nVersion=" + version + "\r\nName=" + name + "\r\n");
    std::vector<uint8_t> image(static_cast<size_t>(family.blocks) * 1024);
    // i * 7 alone repeats every 256 bytes and would make all blocks of 1024 alike. Adding the
    // block number tells them apart: block 0 starts with 0, block 1 with 1.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>((i * 7 + i / 1024) & 0xFF);
    const auto package = BuildSingleImagePackage(kPackageVersion, image);
    WriteFile(folder + "/" + name, std::string(package.begin(), package.end()));
}

std::string MouseProfile(const Family& family, int replugDelayMs, const std::string& stateFile) {
    SimProfile mouse;
    mouse.modelCode = family.modelCode;
    mouse.version = kMouseVersion;
    mouse.versionAfterUpdate = kPackageVersion;
    mouse.replugDelayMs = replugDelayMs;
    mouse.stateFile = stateFile;
    return SimMouseProfileText(mouse);
}

CaseRunner::CaseRunner(std::string workFolder, std::string programFolder)
    : workFolder_(std::move(workFolder)), programFolder_(std::move(programFolder)) {
    fs::create_directories(workFolder_);
}

std::string CaseRunner::Path(const std::string& name) const { return workFolder_ + "/" + name; }

// Leaves nothing of an earlier run in place, runs the updater once on the given profile, and reads
// the results back from the files.
CaseRunner::RunResult CaseRunner::RunOnce(const std::string& profileText) {
    const std::string profile = Path("mouse.ini");
    const std::string trace = Path("trace.jsonl");
    const std::string appData = Path("appdata");
    std::error_code ignored;
    // Old results must go first, or a run that writes no trace or state file would be judged by
    // those of the run before it.
    fs::remove(Path("left.ini"), ignored);
    fs::remove(trace, ignored);
    fs::remove_all(appData, ignored);
    fs::create_directories(appData);
    WriteFile(profile, profileText);
    system_.SetAppDataFolder(appData);

    std::istringstream in;
    std::ostringstream out, err;
    CliHost host;
    host.session.system = &system_;
    host.in = &in;
    host.out = &out;
    host.err = &err;
    // No native backend is handed out, so the simulated mouse is the one device. Each run gets a
    // lock object of its own.
    host.session.openNativeBackend = [] { return std::unique_ptr<HidPlatform>(); };
    host.session.acquireSingleInstance = [] { return std::make_unique<SingleInstanceLock>(); };

    RunResult run;
    run.code = RunUpdaterCli({"--program-folder", programFolder_, "--simulate", profile, "--virtual-time", "--yes",
                              "--trace", trace},
                             host);
    run.traceText = ReadFile(trace);
    std::vector<std::string> badLines;
    const auto events = test::ReadTrace(run.traceText, &badLines);
    run.problem = TraceProblem(events, badLines, run.code);
    size_t logLines = 0;
    for (const auto& event : events) {
        if (event.Event() == "screen") {
            run.lastScreen = event.Get("screen");
            // A new screen clears the label, so a version shown on an earlier screen cannot pass
            // for one on the last.
            run.deviceLabel.clear();
        } else if (event.Event() == "text" && event.Get("label") == "device") {
            run.deviceLabel = event.Get("text");
        } else if (event.Event() == "log") {
            ++logLines;
        }
        // Each later time replaces the one before, so the last event that has a time gives the
        // length of the run.
        if (event.Has("t")) run.virtualMs = std::stoull(event.Get("t"));
    }
    // The first problem found is kept. The log is held against the trace's count, which means
    // something only when the trace itself is sound.
    if (run.problem.empty()) run.problem = LogProblem(ReadFile(GetLogFilePath(system_)), logLines);
    if (run.problem.empty() && run.virtualMs > kVirtualTimeBoundMs) run.problem = "a run past the bound of virtual time";
    run.left = ReadFile(Path("left.ini"));
    return run;
}

// Exit 0 with the package's version on the mouse, which screen 09 (or 03,
// when an earlier run had updated it) shows, and which the mouse runs.
bool CaseRunner::ReachedPackageVersion(const RunResult& run) const {
    if (run.code != 0 || (run.lastScreen != "09" && run.lastScreen != "03")) return false;
    if (run.deviceLabel != VersionText(kPackageVersion)) return false;
    SimProfile left;
    std::string error;
    // What the screen shows is not enough: the state file must also parse and show the mouse in
    // its firmware with the package's version.
    return ParseSimProfile(run.left, left, error) && !left.startInBootloader && left.version == kPackageVersion;
}

std::vector<Exchange> CaseRunner::CleanExchanges(const Family& family, std::string& error) {
    // The profile has no [Faults] section, so the trace lists the exchanges of an undisturbed
    // update, from which the cases are made.
    const RunResult run = RunOnce(MouseProfile(family, -1, Path("left.ini")));
    if (!run.problem.empty() || !ReachedPackageVersion(run)) {
        error = run.problem.empty() ? Describe(run.code, run.lastScreen, run.deviceLabel) : run.problem;
        return {};
    }
    return ExchangesOfTrace(run.traceText);
}

// The outcome starts as Failed, so each early return needs to set only a reason; the two good
// outcomes are set explicitly.
CaseResult CaseRunner::Run(const Case& c) {
    CaseResult result;
    const std::string left = Path("left.ini");
    const RunResult first = RunOnce(MouseProfile(*c.family, c.kind->replugDelayMs, left) + "[Faults]\n" + c.faults);
    result.longestRunMs = first.virtualMs;
    if (!first.problem.empty()) {
        result.reason = first.problem;
        return result;
    }
    // Exit 0 claims success and gets no second run, so the mouse must already have the new
    // version.
    if (first.code == 0) {
        if (ReachedPackageVersion(first)) {
            result.outcome = Outcome::UpdatedAtOnce;
        } else {
            result.reason = "exit 0 with another version: " + Describe(first.code, first.lastScreen, first.deviceLabel);
        }
        return result;
    }
    // Screen 09 whose check did not read the package's version says so in words.
    const bool unconfirmed = first.lastScreen == "09" && first.deviceLabel != VersionText(kPackageVersion);
    // Exit 1 is accepted on screens 06 and 02, and on 09 only when it does not show the package's
    // version. Screen 09 with 3.07 goes on to the second run; with 3.08 it is a contradiction and
    // fails.
    if (first.code != 1 || (first.lastScreen != "06" && first.lastScreen != "02" && !unconfirmed)) {
        result.reason = "ended otherwise than on a failure screen with exit 1: " +
                        Describe(first.code, first.lastScreen, first.deviceLabel);
        return result;
    }
    SimProfile leftMouse;
    std::string error;
    if (!ParseSimProfile(first.left, leftMouse, error) || !leftMouse.present) {
        result.reason = "the mouse was left neither in its firmware nor in its bootloader";
        return result;
    }
    // The text of the state file was read into memory by the first run, so it outlives the removal
    // of left.ini at the start of this one.
    const RunResult second = RunOnce(first.left);
    result.longestRunMs = std::max(result.longestRunMs, second.virtualMs);
    if (!second.problem.empty()) {
        result.reason = "second run: " + second.problem;
    } else if (!ReachedPackageVersion(second)) {
        result.reason = std::string("second run from the mouse left in its ") +
                        (leftMouse.startInBootloader ? "bootloader" : "firmware") +
                        " did not update it: " + Describe(second.code, second.lastScreen, second.deviceLabel);
    } else {
        result.outcome = Outcome::UpdatedBySecondRun;
    }
    return result;
}

}  // namespace zeltar::campaign
