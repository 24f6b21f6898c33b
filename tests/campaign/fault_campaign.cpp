// zeltar-fault-campaign: every fault at every exchange of a full update,
// for each model family, on the simulated mouse and the virtual clock. Each
// case runs the terminal front end in-process; a case that ends on a
// failure screen runs it once more, from the mouse as the first run left
// it, without the fault. Prints one table of fault kinds and outcomes, then
// "N passed, N failed"; exits 1 when a case failed.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "campaign/campaign_run.h"

namespace {

using namespace zeltar::campaign;
using Clock = std::chrono::steady_clock;

// A case takes milliseconds; one that takes this long on the wall clock
// loops without ever waiting on the virtual one.
constexpr auto kHangAfter = std::chrono::seconds(60);
// The size of gRunning as well as the limit for --jobs: each worker uses its job number as an
// index there.
constexpr int kMaxJobs = 16;

// What each worker runs now, for a crash's report from the signal handler,
// which may only read fixed memory.
struct Running {
    char name[256] = {};
    // -1 means idle; otherwise the start time of the case, which also tells readers that the name
    // is filled in.
    std::atomic<int64_t> sinceMs{-1};
};
Running gRunning[kMaxJobs];

// Uses write on fixed memory, since streams and allocation may not be used in a signal handler. It
// names the case of each busy worker, so with several jobs the crashed one is among those printed.
void ReportCrash(int signal) {
    const char head[] = "fault-campaign: crashed while running: ";
    for (auto& running : gRunning) {
        if (running.sinceMs.load() < 0) continue;
        ssize_t ignored = write(2, head, sizeof head - 1);
        ignored = write(2, running.name, strnlen(running.name, sizeof running.name));
        ignored = write(2, "\n", 1);
        (void)ignored;
    }
    // With the default action back in place the signal is raised again, so the process still ends
    // by it and the caller sees a crash, not a normal exit.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The steady clock does not jump when the system time is set. Its starting point has no meaning,
// so only differences of these values count.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Gives a name such as "R500, no answer (time-out), exchange 7 (send: write block 2)".
std::string CaseName(const Case& c) {
    return std::string(c.family->name) + ", " + c.kind->name + ", exchange " + std::to_string(c.exchange.number) +
           " (" + c.exchange.what + ")";
}

struct Options {
    int sample = 1;
    int jobs = 2;
    bool list = false;
    std::string workFolder;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--sample" && hasValue) {
            // atoi gives 0 for text that is no number, which becomes 1 here, so every exchange is
            // then used.
            options.sample = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--jobs" && hasValue) {
            // Values outside the range are moved to its ends: 0 runs one job and 40 runs 16.
            options.jobs = std::clamp(std::atoi(argv[++i]), 1, kMaxJobs);
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--work-folder" && hasValue) {
            options.workFolder = argv[++i];
        } else {
            // An option that lacks its value also ends up here, because the tests above ask for a
            // following argument.
            std::cerr << "Usage: zeltar-fault-campaign [--sample N] [--jobs N] [--list] [--work-folder DIR]\n"
                         "  --sample N        only every N-th exchange of each update (a quick subset)\n"
                         "  --jobs N          cases run on N threads (2)\n"
                         "  --list            also print every case with its outcome\n"
                         "  --work-folder DIR where the runs' files go (a new folder under the temp folder)\n";
            return false;
        }
    }
    return true;
}

// Each case is counted once in cases and once in one of the other three, so these add up to it.
struct Row {
    int cases = 0;
    int atOnce = 0;
    int secondRun = 0;
    std::map<std::string, int> failures;  // by reason
};

// The map is sorted by pointer, which says nothing about the order of the kinds, so that order
// comes in separately. Each kind in it must have a row, or at throws.
void PrintTable(const std::vector<const FaultKind*>& order, const std::map<const FaultKind*, Row>& rows) {
    std::cout << "| fault | cases | updated at once | failed, then updated by a second run | failures by reason |\n"
                 "|---|---|---|---|---|\n";
    for (const FaultKind* kind : order) {
        const Row& row = rows.at(kind);
        std::string failures;
        for (const auto& [reason, count] : row.failures)
            failures += (failures.empty() ? "" : "; ") + std::to_string(count) + " " + reason;
        std::cout << "| " << kind->name << " | " << row.cases << " | " << row.atOnce << " | " << row.secondRun << " | "
                  << (failures.empty() ? "none" : failures) << " |\n";
    }
}

// The reason without the case's own details, so that equal faults count together.
std::string ReasonKind(const std::string& reason) {
    // "exit 0 with another version: exit 0 on screen 09 showing 3.07" is counted as "exit 0 with
    // another version". The full reason still appears in the FAILED lines.
    const size_t colon = reason.find(": ");
    return colon == std::string::npos ? reason : reason.substr(0, colon);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // A usage error has a status of its own, apart from the 1 of a failed case.
    if (!ParseOptions(argc, argv, options)) return 64;
    namespace fs = std::filesystem;
    const bool ownFolder = options.workFolder.empty();
    // The process id keeps campaigns that run at the same time out of each other's folders.
    if (ownFolder) options.workFolder = (fs::temp_directory_path() / ("zeltar-fault-campaign-" + std::to_string(getpid()))).string();
    // Empties a folder given with --work-folder too, with all it held before.
    fs::remove_all(options.workFolder);

    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(signal, ReportCrash);

    std::vector<Case> cases;
    std::cout << "Families:";
    for (const Family& family : Families()) {
        const std::string folder = options.workFolder + "/" + family.name;
        MakeProgramFolder(folder + "/program", family);
        CaseRunner clean(folder + "/clean", folder + "/program");
        std::string error;
        const auto exchanges = clean.CleanExchanges(family, error);
        // Without a good clean update there are no exchanges to strike, so the campaign stops
        // before any case is run.
        if (exchanges.empty()) {
            std::cerr << "fault-campaign: the clean update of " << family.name << " failed: " << error << "\n";
            return 1;
        }
        const auto familyCases = CasesOf(family, exchanges, options.sample);
        std::cout << " " << family.name << " (" << family.blocks << " blocks, " << exchanges.size() << " exchanges, "
                  << familyCases.size() << " cases)";
        cases.insert(cases.end(), familyCases.begin(), familyCases.end());
    }
    std::cout << (options.sample > 1 ? ", every " + std::to_string(options.sample) + "th exchange" : "") << "\n\n";

    // Sized before the threads start, so it never moves, and each worker writes only the elements
    // whose index it drew. No lock is needed.
    std::vector<CaseResult> results(cases.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int job = 0; job < options.jobs; ++job) {
        workers.emplace_back([&, job] {
            const std::string folder = options.workFolder + "/job" + std::to_string(job);
            // Drawing the next index from one counter gives each case to exactly one worker. A
            // worker stops at its first index past the end.
            for (size_t i = next++; i < cases.size(); i = next++) {
                const Case& c = cases[i];
                // The folder belongs to the job, so parallel runs never share files. The runner is
                // made anew for each case because the program folder depends on the family.
                CaseRunner runner(folder, options.workFolder + "/" + c.family->name + "/program");
                // The name is written before the time, since a time of 0 or more tells the
                // watching loop and the crash handler to read it.
                std::snprintf(gRunning[job].name, sizeof gRunning[job].name, "%s", CaseName(c).c_str());
                gRunning[job].sinceMs = NowMs();
                results[i] = runner.Run(c);
                gRunning[job].sinceMs = -1;
            }
        });
    }
    // A hang is reported by the case it hangs in; the process cannot stop
    // the thread, so it ends.
    for (bool done = false; !done;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // A worker draws its index past the end only after its last case is done. With 100 cases
        // and 2 jobs the counter ends at 102, so the watch goes on while any case still runs.
        done = next.load() >= cases.size() + static_cast<size_t>(options.jobs);
        for (int job = 0; job < options.jobs; ++job) {
            const int64_t since = gRunning[job].sinceMs.load();
            if (since >= 0 && NowMs() - since > std::chrono::milliseconds(kHangAfter).count()) {
                // The line is flushed here because _Exit does not flush the streams. It also runs
                // no destructors, which would meet threads still at work.
                std::cout << "fault-campaign: hangs in: " << gRunning[job].name << "\n0 passed, 1 failed" << std::endl;
                std::_Exit(1);
            }
        }
    }
    // After the joins all results are written and can be read here without a lock.
    for (auto& worker : workers) worker.join();

    std::vector<const FaultKind*> order;
    for (const FaultKind& kind : FaultKinds()) order.push_back(&kind);
    std::map<const FaultKind*, Row> rows;
    // Looking a kind up creates its row, so a kind that got no case still appears in the table,
    // with zeros.
    for (const FaultKind* kind : order) rows[kind];
    int passed = 0, failed = 0;
    uint64_t longestMs = 0;
    std::vector<std::string> failureLines;
    for (size_t i = 0; i < cases.size(); ++i) {
        Row& row = rows[cases[i].kind];
        const CaseResult& result = results[i];
        longestMs = std::max(longestMs, result.longestRunMs);
        ++row.cases;
        switch (result.outcome) {
            case Outcome::UpdatedAtOnce:
                ++row.atOnce;
                ++passed;
                if (options.list) std::cout << "updated at once: " << CaseName(cases[i]) << "\n";
                break;
            case Outcome::UpdatedBySecondRun:
                ++row.secondRun;
                ++passed;
                if (options.list) std::cout << "updated by a second run: " << CaseName(cases[i]) << "\n";
                break;
            case Outcome::Failed:
                // The table counts by the short reason, while the line kept below has the case and
                // the full text.
                ++row.failures[ReasonKind(result.reason)];
                ++failed;
                failureLines.push_back(CaseName(cases[i]) + ": " + result.reason);
                break;
        }
    }
    PrintTable(order, rows);
    std::cout << "\nThe longest run took " << longestMs / 1000 << " s on the virtual clock (bound: "
              << kVirtualTimeBoundMs / 1000 << " s).\n";
    for (const auto& line : failureLines) std::cout << "FAILED " << line << "\n";
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    // A folder of the campaign's own stays after a failure so that its files can be looked at. One
    // given by the user is left in place either way.
    if (ownFolder && failed == 0) fs::remove_all(options.workFolder);
    return failed == 0 ? 0 : 1;
}
