#pragma once
// The options that the updater's front ends share, so that each is spelled
// and means the same in every program that takes it.
#include <string>

#include "base/command_line.h"

namespace zeltar {

inline constexpr OptionSpec kProgramFolderOption{"--program-folder", "DIR"};
inline constexpr OptionSpec kSimulateOption{"--simulate", "PROFILE"};
// N above 0: the simulated run goes N times faster (every wait is N times shorter).
inline constexpr OptionSpec kTimeScaleOption{"--time-scale", "N"};
// Every event of the run to FILE, as JSON Lines (frontend/trace.h).
inline constexpr OptionSpec kTraceOption{"--trace", "FILE"};
inline constexpr OptionSpec kHelpOption{"--help"};
inline constexpr OptionSpec kVersionOption{"--version"};

// Beyond this the protocol's shortest waits would round to nothing.
constexpr double kMaxTimeScale = 1000.0;

// The value of --time-scale: a number above 0 and up to kMaxTimeScale.
// False with a message otherwise.
bool ParseTimeScale(const std::string& text, double& speedUp, std::string& error);

}  // namespace zeltar
