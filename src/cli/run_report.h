#pragma once
// The result of a terminal run for scripts (--json): one JSON object whose
// form docs/cli-json.schema.json publishes.
#include <string>

#include "app/failure_cause.h"

namespace zeltar {

struct RunReport {
    // "up-to-date", "updated", "update-available", "declined", "failed",
    // "refused", "no-mouse" or "usage".
    std::string status;
    int exitCode = 0;
    std::string screen;  // the last screen's two digits; empty: none was shown
    std::string mouseMode = "none";  // "none", "normal" or "bootloader"
    // Empty texts are written as null: not read, or not known.
    std::string modelCode;
    std::string versionBefore;
    std::string versionAfter;
    std::string packageFile;
    std::string packageVersion;
    std::string reason;  // why the run ended as it did, in words; empty: nothing to add
    FailureCause cause;
};

// The object on one line, without a line end.
std::string RunReportJson(const RunReport& report);

}  // namespace zeltar
