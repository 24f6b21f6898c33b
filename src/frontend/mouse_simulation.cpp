/*
 * Chooses a profile file, loads it into profile_ and builds simulated mice from it. Load comes
 * before CreateMouse, which otherwise works from the default profile.
 */
#include "frontend/mouse_simulation.h"

#include "base/folders.h"

namespace zeltar {

ProfiledMouseSimulation::ProfiledMouseSimulation(const char* defaultProfileName)
    : defaultProfileName_(defaultProfileName) {}

bool ProfiledMouseSimulation::Load(SystemServices& system, const std::string& path, std::string& error) {
    std::string file = path;
    if (file.empty() && defaultProfileName_ != nullptr) {
        const std::string beside = GetProgramFolder(system) + system.PathSeparator() + defaultProfileName_;
        if (system.PathExists(beside)) file = beside;
    }
    // Neither a named nor a default file is no error: profile_ stays as it was.
    if (file.empty()) return true;
    std::string problem;
    if (LoadSimProfile(system, file, profile_, problem)) return true;
    error = file + ": " + problem;
    return false;
}

std::unique_ptr<HidPlatform> ProfiledMouseSimulation::CreateMouse(Clock& clock) {
    return std::make_unique<SimulatedMouse>(profile_, clock);
}

}  // namespace zeltar
