#include "platform/linux/gui/gui_options.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>

namespace zeltar::x11 {

namespace {

// Beyond this the protocol's shortest waits would round to nothing.
constexpr double kMaxTimeScale = 1000.0;

const char* const kValueOptions[] = {"--program-folder", "--simulate", "--time-scale"};
const char* const kFlagOptions[] = {"--help", "--version"};

bool IsOneOf(const std::string& name, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (name == names[i]) return true;
    }
    return false;
}

bool ParseTimeScale(const std::string& text, double& scale) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0 || value > kMaxTimeScale) return false;
    scale = value;
    return true;
}

}  // namespace

bool ParseGuiOptions(const std::vector<std::string>& args, GuiOptions& options, std::string& error) {
    std::set<std::string> seen;
    bool timeScaleGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        const size_t equals = name.find('=');
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            inlineValue = true;
        }
        const bool takesValue = IsOneOf(name, kValueOptions, std::size(kValueOptions));
        if (!takesValue && !IsOneOf(name, kFlagOptions, std::size(kFlagOptions))) {
            error = name.compare(0, 1, "-") == 0 ? "unknown option " + name : "unexpected argument " + name;
            return false;
        }
        if (!seen.insert(name).second) {
            error = "option " + name + " is given more than once";
            return false;
        }
        if (!takesValue) {
            if (inlineValue) {
                error = "option " + name + " takes no value";
                return false;
            }
            (name == "--help" ? options.help : options.version) = true;
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (value.empty()) {
            error = "option " + name + " needs a value";
            return false;
        }
        if (name == "--program-folder") {
            options.programFolder = value;
        } else if (name == "--simulate") {
            options.simulateProfile = value;
        } else if (!ParseTimeScale(value, options.timeScale)) {
            error = "--time-scale needs a number above 0 and up to 1000, not " + value;
            return false;
        } else {
            timeScaleGiven = true;
        }
    }
    if (timeScaleGiven && options.simulateProfile.empty()) {
        error = "--time-scale works only with --simulate: the real mouse's waits are not shortened";
        return false;
    }
    return true;
}

std::string GuiUsage() {
    return "Usage: zeltar-updater [OPTION]...\n"
           "Updates the firmware of the ZELTAR mouse in a window.\n"
           "\n"
           "  --program-folder DIR  read config.ini, the package and the skin from DIR\n"
           "                        instead of the program's own folder\n"
           "  --simulate PROFILE    update a simulated mouse described by PROFILE\n"
           "  --time-scale N        with --simulate: divide every wait by N\n"
           "  --help                show this text and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Exit status: 0 when the run ends with the mouse up to date or updated,\n"
           "1 otherwise, 64 for a usage error.\n";
}

std::string GuiVersion(const std::string& version) { return "zeltar-updater " + version + "\n"; }

}  // namespace zeltar::x11
