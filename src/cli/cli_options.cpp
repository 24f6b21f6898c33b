#include "cli/cli_options.h"

#include "base/command_line.h"
#include "frontend/front_end_options.h"

#include "base/program_version.h"

namespace zeltar {

namespace {

constexpr OptionSpec kYesOption{"--yes"};
constexpr OptionSpec kVirtualTimeOption{"--virtual-time"};

}  // namespace

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error) {
    static const CommandLineSyntax kSyntax{{kYesOption, kProgramFolderOption, kSimulateOption, kVirtualTimeOption,
                                            kTraceOption, kHelpOption, kVersionOption}};
    CommandLine line;
    if (!ParseCommandLine(args, kSyntax, line, error)) return false;
    error = OnlyWith(line, kVirtualTimeOption, kSimulateOption);
    if (!error.empty()) return false;
    options.yes = line.Has(kYesOption);
    options.programFolder = line.Value(kProgramFolderOption);
    options.simulateProfile = line.Value(kSimulateOption);
    options.virtualTime = line.Has(kVirtualTimeOption);
    options.traceFile = line.Value(kTraceOption);
    options.help = line.Has(kHelpOption);
    options.version = line.Has(kVersionOption);
    return true;
}

std::string CliUsage() {
    return "Usage: zeltar-updater-cli [options]\n"
           "\n"
           "Updates the firmware of the ZELTAR mouse from the package that config.ini\n"
           "in the program folder names.\n"
           "\n"
           "Options:\n"
           "  --yes                  accept an offered update or downgrade without asking\n"
           "  --program-folder DIR   read config.ini and the package from DIR instead of\n"
           "                         the program's own folder\n"
           "  --simulate PROFILE     talk to a simulated mouse described by PROFILE\n"
           "                         instead of the real one\n"
           "  --virtual-time         with --simulate: do not sleep, let waits pass on a\n"
           "                         virtual clock\n"
           "  --trace FILE           write every event of the run to FILE (JSON Lines)\n"
           "  --help                 show this text\n"
           "  --version              show the program's version\n"
           "\n"
           "A value that begins with '-' is given after '=', e.g. --trace=-run.jsonl.\n"
           "\n"
           "Exit status: 0 the mouse is up to date, or was updated and reports the\n"
           "package's version; 2 the offered update was declined; 1 any other end;\n"
           "64 a usage error.\n";
}

std::string CliVersion() { return std::string("zeltar-updater-cli ") + ZELTAR_VERSION_TEXT + "\n"; }

}  // namespace zeltar
