/*
 * Turns the arguments into a list of given options and operands, checked against a table of
 * options. Parsing runs left to right and stops at the first error, leaving in the result what was
 * accepted before it. The queries then search that list by the table's own option name, which is
 * why an alias and its full name count as the same option.
 */
#include "base/command_line.h"

#include <algorithm>

namespace zeltar {

namespace {

const OptionSpec* FindOption(const CommandLineSyntax& syntax, const std::string& name) {
    for (const OptionSpec& option : syntax.options) {
        if (name == option.name || (option.alias != nullptr && name == option.alias)) return &option;
    }
    return nullptr;
}

bool BeginsWithDash(const std::string& text) { return !text.empty() && text[0] == '-'; }

}  // namespace

bool CommandLine::Has(const OptionSpec& option) const {
    return std::any_of(given_.begin(), given_.end(), [&](const Given& g) { return g.name == option.name; });
}

// For a repeated option the last value wins; an option that was not given yields an empty string,
// as does one that takes no value, so Has must tell these apart.
std::string CommandLine::Value(const OptionSpec& option) const {
    const std::vector<std::string> values = Values(option);
    return values.empty() ? std::string() : values.back();
}

std::vector<std::string> CommandLine::Values(const OptionSpec& option) const {
    std::vector<std::string> values;
    for (const Given& g : given_) {
        if (g.name == option.name) values.push_back(g.value);
    }
    return values;
}

bool ParseCommandLine(const std::vector<std::string>& args, const CommandLineSyntax& syntax, CommandLine& line,
                      std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        // Only the first equals sign splits: "--trace=a=b" gives the name "--trace" and the value
        // "a=b".
        const size_t equals = arg.find('=');
        // "--name=value"; a short option splits only when it is one of the table's.
        if (BeginsWithDash(arg) && equals != std::string::npos &&
            (arg.compare(0, 2, "--") == 0 || FindOption(syntax, arg.substr(0, equals)) != nullptr)) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inlineValue = true;
        }
        const OptionSpec* option = FindOption(syntax, name);
        if (option == nullptr) {
            // A lone "-" also counts as an option here, so it is refused unless the table lists
            // it.
            if (BeginsWithDash(arg)) {
                error = "unknown option " + name;
                return false;
            }
            if (!syntax.takesOperands) {
                error = "unexpected argument " + arg;
                return false;
            }
            line.operands_.push_back(arg);
            continue;
        }
        // Checked before the value is read, so a second use is reported as a repeat even when its
        // value is missing too.
        if (!option->repeatable && line.Has(*option)) {
            error = "option " + name + " is given more than once";
            return false;
        }
        if (option->valueName == nullptr) {
            if (inlineValue) {
                error = "option " + name + " takes no value";
                return false;
            }
        } else if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value (" + option->valueName + ")";
                return false;
            }
            // "--trace --yes" is a forgotten value, not a file named "--yes";
            // such a name can still be given as --trace=--yes.
            if (BeginsWithDash(args[i + 1])) {
                error = "option " + name + " needs a value (" + option->valueName + "), not the option " + args[i + 1];
                return false;
            }
            // Steps over the value, so that the loop does not take it for an operand.
            value = args[++i];
        }
        // Catches both "--name=" and an empty argument after the option.
        if (option->valueName != nullptr && value.empty()) {
            error = "option " + name + " needs a non-empty " + option->valueName;
            return false;
        }
        // Stores the table's name, not the spelling used, so the repeat check also catches an
        // alias followed by the full name.
        line.given_.push_back({option->name, value});
    }
    return true;
}

// An empty result means there is nothing to complain about: the option is absent, or the one it
// needs is there as well.
std::string OnlyWith(const CommandLine& line, const OptionSpec& option, const OptionSpec& needed) {
    if (!line.Has(option) || line.Has(needed)) return std::string();
    return std::string(option.name) + " works only with " + needed.name;
}

}  // namespace zeltar
