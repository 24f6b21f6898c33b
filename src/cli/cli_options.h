#pragma once
// The command line of the terminal front end: its table of options, read,
// checked and explained by the front ends' one reader
// (frontend/front_end_options.h).
#include <string>
#include <vector>

#include "frontend/front_end_options.h"

namespace zeltar {

// As the program names itself in its messages.
constexpr const char* kCliProgramName = "zeltar-updater-cli";

// --yes, --program-folder, --simulate, --virtual-time (only with
// --simulate), --trace, --check (not with --yes), --json, --help, --version.
const ProgramSyntax& CliSyntax();

// Whether the arguments ask for --json, read without parsing them (a usage
// error is reported in JSON too).
bool AsksForJson(const std::vector<std::string>& args);

}  // namespace zeltar
