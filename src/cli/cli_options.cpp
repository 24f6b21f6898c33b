#include "cli/cli_options.h"

#include <set>

#include "base/program_version.h"

namespace zeltar {

namespace {

struct FlagOption {
    const char* name;
    bool CliOptions::*field;
};

struct ValueOption {
    const char* name;
    const char* valueName;
    std::string CliOptions::*field;
};

const FlagOption kFlags[] = {
    {"--yes", &CliOptions::yes},
    {"--virtual-time", &CliOptions::virtualTime},
    {"--help", &CliOptions::help},
    {"--version", &CliOptions::version},
};

const ValueOption kValues[] = {
    {"--program-folder", "DIR", &CliOptions::programFolder},
    {"--simulate", "PROFILE", &CliOptions::simulateProfile},
    {"--trace", "FILE", &CliOptions::traceFile},
};

const FlagOption* FindFlag(const std::string& name) {
    for (const auto& flag : kFlags) {
        if (name == flag.name) return &flag;
    }
    return nullptr;
}

const ValueOption* FindValue(const std::string& name) {
    for (const auto& value : kValues) {
        if (name == value.name) return &value;
    }
    return nullptr;
}

}  // namespace

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error) {
    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        bool hasInlineValue = false;
        std::string inlineValue;
        size_t equals = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
            hasInlineValue = true;
        }
        if (!seen.insert(name).second && (FindFlag(name) || FindValue(name))) {
            error = "option " + name + " is given more than once";
            return false;
        }
        if (const FlagOption* flag = FindFlag(name)) {
            if (hasInlineValue) {
                error = "option " + name + " takes no value";
                return false;
            }
            options.*(flag->field) = true;
        } else if (const ValueOption* option = FindValue(name)) {
            std::string value;
            if (hasInlineValue) {
                value = inlineValue;
            } else if (i + 1 < args.size()) {
                // "--trace --yes" is a forgotten value, not a file named
                // "--yes"; such a name can still be given as --trace=--yes.
                if (args[i + 1].compare(0, 1, "-") == 0) {
                    error = "option " + name + " needs a value (" + option->valueName + "), not the option " +
                            args[i + 1];
                    return false;
                }
                value = args[++i];
            } else {
                error = "option " + name + " needs a value (" + option->valueName + ")";
                return false;
            }
            if (value.empty()) {
                error = "option " + name + " needs a non-empty " + option->valueName;
                return false;
            }
            options.*(option->field) = value;
        } else if (arg.compare(0, 1, "-") == 0) {
            error = "unknown option " + name;
            return false;
        } else {
            error = "unexpected argument " + arg;
            return false;
        }
    }
    if (options.virtualTime && options.simulateProfile.empty()) {
        error = "--virtual-time works only with --simulate";
        return false;
    }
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
