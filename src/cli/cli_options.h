#pragma once
// The command line of the terminal front end.
#include <string>
#include <vector>

namespace zeltar {

struct CliOptions {
    bool yes = false;             // --yes: OK on an offered update or downgrade
    std::string programFolder;    // --program-folder DIR; empty: the executable's folder
    std::string simulateProfile;  // --simulate PROFILE; empty: the platform's HID backend
    bool virtualTime = false;     // --virtual-time (only with --simulate)
    std::string traceFile;        // --trace FILE; empty: no trace
    bool check = false;           // --check: stop at the offer, touch nothing
    bool json = false;            // --json: one JSON object on stdout at the end
    bool help = false;
    bool version = false;
};

// Reads the arguments that follow the program name. Options that take a
// value accept it as the next argument (unless that begins with '-') or
// after '='. False with a message for an unknown option, a missing value,
// an option given twice, a stray argument or a combination that makes no
// sense.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error);

// Whether the arguments ask for --json, read without parsing them (a usage
// error is reported in JSON too).
bool AsksForJson(const std::vector<std::string>& args);

// The --help text.
std::string CliUsage();

// The --version text.
std::string CliVersion();

}  // namespace zeltar
