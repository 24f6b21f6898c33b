#pragma once
// The simulated mouse of a profile file, for the programs that simulate:
// they hand it to their session (frontend/updater_session.h), which knows it
// only as a MouseSimulation, so the product links no simulation at all.
#include <memory>
#include <string>

#include "frontend/updater_session.h"
#include "sim/simulated_mouse.h"

namespace zeltar {

class ProfiledMouseSimulation : public MouseSimulation {
public:
    // defaultProfileName: the profile in the program folder that a run
    // naming none uses when it is there (the demo's); null: such a run
    // simulates a mouse with the profile's defaults.
    explicit ProfiledMouseSimulation(const char* defaultProfileName = nullptr);

    bool Load(SystemServices& system, const std::string& path, std::string& error) override;
    std::unique_ptr<HidPlatform> CreateMouse(Clock& clock) override;

private:
    const char* defaultProfileName_;
    SimProfile profile_;
};

}  // namespace zeltar
