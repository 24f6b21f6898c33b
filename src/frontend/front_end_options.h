#pragma once
// The command lines of the updater programs, read in one place. Each
// program keeps only its table: the options it takes, each a row (the
// option, what it sets, its line in the help), and the combinations it
// refuses. ParseProgramOptions reads the arguments by the rules of every
// command line (base/command_line.h), fills the session's options and the
// program's own switches and applies the combination rules; ProgramUsage
// writes the help from the same table. So an option is spelled, explained
// and refused alike in every program that takes it.
//
// The rows that programs share are constants here, not one list: an
// executable holds the names of its own options only (the Windows product
// none of the demo's).
#include <string>
#include <vector>

#include "base/command_line.h"

namespace zeltar {

// The options every program reads the same way, which its session takes
// (frontend/updater_session.h).
struct SessionOptions {
    std::string programFolder;    // --program-folder DIR; empty: the executable's folder
    std::string simulateProfile;  // --simulate PROFILE; empty: the platform's mouse
    double timeScale = 1.0;       // --time-scale N: a simulation's waits N times shorter
    bool virtualTime = false;     // the terminal's --virtual-time: waits pass on a virtual clock
    std::string traceFile;        // --trace FILE; empty: $ZELTAR_TRACE, else no trace
};

// What a command line asked of a program.
struct ProgramOptions {
    SessionOptions session;
    bool help = false;     // --help
    bool version = false;  // --version
    // The terminal's own switches.
    bool yes = false;    // --yes: OK on an offered update or downgrade
    bool check = false;  // --check: stop at the offer, touch nothing
    bool json = false;   // --json: one JSON object on stdout at the end
};

// What an option sets when it is given.
enum class OptionSets {
    kProgramFolder,    // session.programFolder: the value
    kSimulateProfile,  // session.simulateProfile: the value
    kTimeScale,        // session.timeScale: the value, a number above 0 and up to kMaxTimeScale
    kVirtualTime,      // session.virtualTime
    kTraceFile,        // session.traceFile: the value
    kHelp,             // help
    kVersion,          // version
    kYes,              // yes
    kCheck,            // check
    kJson,             // json
};

struct OptionRow {
    OptionSpec option;
    OptionSets sets;
    // Its line in the program's --help, after the option and its value.
    const char* help;
};

// A combination of two options that a program refuses.
struct OptionRule {
    enum Kind {
        kNeeds,     // option works only with other: "A works only with B"
        kExcludes,  // option cannot go with other: "A <why>: it cannot go with B"
    };
    OptionSpec option;
    Kind kind;
    OptionSpec other;
    const char* why = nullptr;  // kExcludes: what option does that other contradicts
};

struct ProgramSyntax {
    const char* name;                // as the program names itself in its messages
    std::vector<OptionRow> options;  // in the order of its help
    std::vector<OptionRule> rules;   // checked in order once every value is read
    // For a program with --help: what it does, and its exit statuses.
    const char* about = nullptr;
    const char* exitStatus = nullptr;
};

// Beyond this the protocol's shortest waits would round to nothing.
constexpr double kMaxTimeScale = 1000.0;

// The options and rows that programs share.
inline constexpr OptionSpec kProgramFolderOption{"--program-folder", "DIR"};
inline constexpr OptionSpec kSimulateOption{"--simulate", "PROFILE"};
inline constexpr OptionSpec kTimeScaleOption{"--time-scale", "N"};
inline constexpr OptionSpec kVirtualTimeOption{"--virtual-time"};
inline constexpr OptionSpec kTraceOption{"--trace", "FILE"};
inline constexpr OptionSpec kHelpOption{"--help"};
inline constexpr OptionSpec kVersionOption{"--version"};

inline constexpr OptionRow kProgramFolderRow{
    kProgramFolderOption, OptionSets::kProgramFolder,
    "read config.ini, the package and (for a window) the skin from DIR instead of the program's own folder"};
inline constexpr OptionRow kSimulateRow{kSimulateOption, OptionSets::kSimulateProfile,
                                        "update a simulated mouse described by PROFILE instead of the real one"};
inline constexpr OptionRow kTimeScaleRow{kTimeScaleOption, OptionSets::kTimeScale,
                                         "with --simulate: run N times faster (every wait is N times shorter)"};
inline constexpr OptionRow kVirtualTimeRow{kVirtualTimeOption, OptionSets::kVirtualTime,
                                           "with --simulate: do not sleep, let waits pass on a virtual clock"};
inline constexpr OptionRow kTraceRow{
    kTraceOption, OptionSets::kTraceFile,
    "write every event of the run to FILE (JSON Lines); without it, ZELTAR_TRACE in the environment may name "
    "the file"};
inline constexpr OptionRow kHelpRow{kHelpOption, OptionSets::kHelp, "show this text and exit"};
inline constexpr OptionRow kVersionRow{kVersionOption, OptionSets::kVersion, "show the version and exit"};

// The real mouse's waits are part of its protocol: only a simulation may go faster.
inline constexpr OptionRule kTimeScaleNeedsSimulation{kTimeScaleOption, OptionRule::kNeeds, kSimulateOption};
inline constexpr OptionRule kVirtualTimeNeedsSimulation{kVirtualTimeOption, OptionRule::kNeeds, kSimulateOption};

// Reads the arguments after the program name. False with a message for an
// unknown option, a missing or bad value, an option given twice, a stray
// argument or a combination the program's rules refuse; the first problem
// in that order gives the message.
bool ParseProgramOptions(const ProgramSyntax& syntax, const std::vector<std::string>& args, ProgramOptions& options,
                         std::string& error);

// The --help text.
std::string ProgramUsage(const ProgramSyntax& syntax);

// "Usage: NAME [--option VALUE]...", one line: the usage of a program
// without --help.
std::string ProgramSynopsis(const ProgramSyntax& syntax);

// What a usage error tells the user, without the program's name in front:
// the error, then where the usage is found ("Try 'NAME --help'.", or the
// synopsis of a program without --help).
std::string UsageErrorText(const ProgramSyntax& syntax, const std::string& error);

// The --version text: "NAME VERSION\n".
std::string ProgramVersion(const ProgramSyntax& syntax);

}  // namespace zeltar
