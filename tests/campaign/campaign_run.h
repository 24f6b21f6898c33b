#pragma once
// Runs the terminal front end in-process on a simulated mouse and the
// virtual clock, and judges how a case ended: updated at once; failed on a
// failure screen with the mouse left in its firmware or its bootloader, and
// updated by a second run from there; or a fault of the updater.
#include <cstdint>
#include <string>

#include "campaign/campaign_cases.h"
#include "support/fake_system_services.h"

namespace zeltar::campaign {

// Longer than the slowest end the updater may take on the virtual clock
// (the bootloader search alone may last 301 s): a run past it hangs.
constexpr uint64_t kVirtualTimeBoundMs = 30 * 60 * 1000;

// The package of every family: 3.08, where the mice run 3.07.
constexpr uint16_t kPackageVersion = 308;
constexpr uint16_t kMouseVersion = 307;

enum class Outcome { UpdatedAtOnce, UpdatedBySecondRun, Failed };

struct CaseResult {
    Outcome outcome = Outcome::Failed;
    std::string reason;  // why it failed
    uint64_t longestRunMs = 0;  // on the virtual clock
};

// Makes folder/program with config.ini and the family's package.
void MakeProgramFolder(const std::string& folder, const Family& family);

// The [Mouse] section of a family's mouse, left behind in stateFile.
std::string MouseProfile(const Family& family, int replugDelayMs, const std::string& stateFile);

// Runs cases in a folder of its own; one per thread.
class CaseRunner {
public:
    CaseRunner(std::string workFolder, std::string programFolder);

    // The exchanges of a clean update of the family; empty with error set
    // when the clean update itself does not end well.
    std::vector<Exchange> CleanExchanges(const Family& family, std::string& error);
    CaseResult Run(const Case& c);

private:
    struct RunResult {
        int code = -1;
        std::string problem;      // a broken trace or log, a run past the bound
        std::string lastScreen;   // two digits, empty when none
        std::string deviceLabel;  // the mouse's version as the last screen shows it
        std::string left;         // the profile of the mouse left behind; empty when none
        uint64_t virtualMs = 0;
        std::string traceText;
    };

    RunResult RunOnce(const std::string& profileText);
    bool ReachedPackageVersion(const RunResult& run) const;
    std::string Path(const std::string& name) const;

    std::string workFolder_;
    std::string programFolder_;
    test::FakeSystemServices system_;
};

// How a run ended, for a failure's reason.
std::string Describe(int code, const std::string& screen, const std::string& label);

}  // namespace zeltar::campaign
