/*
 * Builds the one syntax table from which the arguments are parsed and the usage and version texts
 * are made, and offers a plain scan for --json that needs no successful parse.
 */
#include "cli/cli_options.h"

namespace zeltar {

namespace {

constexpr OptionSpec kYesOption{"--yes"};
constexpr OptionSpec kCheckOption{"--check"};
constexpr OptionSpec kJsonOption{"--json"};

}  // namespace

const ProgramSyntax& CliSyntax() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ProgramSyntax kSyntax{
        kCliProgramName,
        {{kYesOption, OptionSets::kYes, "accept an offered update or downgrade without asking"},
         kProgramFolderRow,
         kSimulateRow,
         kVirtualTimeRow,
         kTraceRow,
         {kCheckOption, OptionSets::kCheck,
          "only find the mouse and compare its version with the package's; never enter the bootloader"},
         {kJsonOption, OptionSets::kJson,
          "at the end print one JSON object on stdout with the result; the other output goes to stderr"},
         kHelpRow,
         kVersionRow},
        {kVirtualTimeNeedsSimulation, {kCheckOption, OptionRule::kExcludes, kYesOption, "accepts no update"}},
        "Updates the firmware of the ZELTAR mouse from the package that config.ini\n"
        "in the program folder names.",
        "Exit status: 0 the mouse is up to date, or was updated and reports the\n"
        "package's version; 2 the offered update was declined, or with --check an\n"
        "update or downgrade would be offered; 1 any other end; 64 a usage error."};
    return kSyntax;
}

bool AsksForJson(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        // Only the exact spelling counts: --json=1 does not match, while a --json that stands
        // after a faulty argument is still found.
        if (arg == kJsonOption.name) return true;
    }
    return false;
}

}  // namespace zeltar
