/*
 * Reads a program's arguments and writes its help, synopsis, usage error and version text, all
 * from one ProgramSyntax table. Parsing runs in three stages: ParseCommandLine splits the
 * arguments by the table's options, Apply stores each given value in ProgramOptions, and Broken
 * tests the combination rules. The first stage that fails leaves its message in error and ends the
 * parse.
 */
#include "frontend/front_end_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/program_version.h"
#include "base/word_wrap.h"

namespace zeltar {

namespace {

// The help fits a terminal of 80 columns.
constexpr size_t kHelpWidth = 79;

// The value of a time scale: a number above 0 and up to kMaxTimeScale.
bool ReadTimeScale(const OptionSpec& option, const std::string& text, double& speedUp, std::string& error) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end check refuses an empty text and trailing characters, such as "10x". strtod also
    // reads "inf" and "nan"; NaN compares false with both bounds, so only isfinite stops it.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0 ||
        value > kMaxTimeScale) {
        error = std::string(option.name) + " needs a number above 0 and up to 1000, not " + text;
        return false;
    }
    speedUp = value;
    return true;
}

// Stores the value of one option that was given. Only the time scale can fail here; the other
// cases copy their text unchecked or set a switch.
bool Apply(const OptionRow& row, const CommandLine& line, ProgramOptions& options, std::string& error) {
    const std::string value = line.Value(row.option);
    switch (row.sets) {
        case OptionSets::kProgramFolder: options.session.programFolder = value; break;
        case OptionSets::kSimulateProfile: options.session.simulateProfile = value; break;
        case OptionSets::kTimeScale: return ReadTimeScale(row.option, value, options.session.timeScale, error);
        case OptionSets::kVirtualTime: options.session.virtualTime = true; break;
        case OptionSets::kTraceFile: options.session.traceFile = value; break;
        case OptionSets::kHelp: options.help = true; break;
        case OptionSets::kVersion: options.version = true; break;
        case OptionSets::kYes: options.yes = true; break;
        case OptionSets::kCheck: options.check = true; break;
        case OptionSets::kJson: options.json = true; break;
    }
    return true;
}

// Why line breaks rule, or empty when it keeps it.
std::string Broken(const OptionRule& rule, const CommandLine& line) {
    if (rule.kind == OptionRule::kNeeds) return OnlyWith(line, rule.option, rule.other);
    // An exclusion is broken only when both options were given; one of them alone is fine.
    if (!line.Has(rule.option) || !line.Has(rule.other)) return std::string();
    return std::string(rule.option.name) + " " + rule.why + ": it cannot go with " + rule.other.name;
}

// "--trace FILE"
std::string Spelling(const OptionSpec& option) {
    return option.valueName == nullptr ? option.name : std::string(option.name) + " " + option.valueName;
}

bool HasHelp(const ProgramSyntax& syntax) {
    return std::any_of(syntax.options.begin(), syntax.options.end(),
                       [](const OptionRow& row) { return row.sets == OptionSets::kHelp; });
}

}  // namespace

bool ParseProgramOptions(const ProgramSyntax& syntax, const std::vector<std::string>& args, ProgramOptions& options,
                         std::string& error) {
    CommandLineSyntax table;
    for (const OptionRow& row : syntax.options) table.options.push_back(row.option);
    CommandLine line;
    if (!ParseCommandLine(args, table, line, error)) return false;
    // Values are applied before the rules are checked, so "--time-scale 0" without --simulate is
    // reported as a bad number, not as a missing option. On failure, options may already hold the
    // values of earlier rows.
    for (const OptionRow& row : syntax.options) {
        if (line.Has(row.option) && !Apply(row, line, options, error)) return false;
    }
    for (const OptionRule& rule : syntax.rules) {
        // Each rule overwrites error, and an empty text means the rule is kept, so the loop stops
        // at the first broken one.
        error = Broken(rule, line);
        if (!error.empty()) return false;
    }
    return true;
}

std::string ProgramUsage(const ProgramSyntax& syntax) {
    size_t column = 0;
    // The longest spelling sets the column where the help texts start: if it is "--program-folder
    // DIR" with 20 characters, the column is 24 and 55 remain for the text.
    for (const OptionRow& row : syntax.options) column = std::max(column, Spelling(row.option).size());
    column += 4;  // two spaces before the option, two after the longest
    std::string text = std::string("Usage: ") + syntax.name + " [options]\n\n";
    if (syntax.about != nullptr) text += std::string(syntax.about) + "\n\n";
    text += "Options:\n";
    for (const OptionRow& row : syntax.options) {
        std::string lead = "  " + Spelling(row.option);
        // The subtraction is unsigned, so the column must stay below kHelpWidth.
        for (const std::string& part : WrapWords(row.help, static_cast<int>(kHelpWidth - column),
                                                 [](const std::string& s) { return static_cast<int>(s.size()); })) {
            text += lead + std::string(column - lead.size(), ' ') + part + "\n";
            // Only the first part carries the option; with an empty lead, the following parts are
            // indented by the whole column.
            lead.clear();
        }
    }
    text += "\nA value that begins with '-' is given after '=', e.g. --trace=-run.jsonl.\n";
    if (syntax.exitStatus != nullptr) text += std::string("\n") + syntax.exitStatus + "\n";
    return text;
}

std::string ProgramSynopsis(const ProgramSyntax& syntax) {
    std::string text = std::string("Usage: ") + syntax.name;
    for (const OptionRow& row : syntax.options) text += " [" + Spelling(row.option) + "]";
    return text;
}

std::string UsageErrorText(const ProgramSyntax& syntax, const std::string& error) {
    // A program without a --help row cannot point to it, so its error is followed by the synopsis
    // itself.
    if (!HasHelp(syntax)) return error + "\n" + ProgramSynopsis(syntax);
    return error + "\nTry '" + syntax.name + " --help'.";
}

std::string ProgramVersion(const ProgramSyntax& syntax) {
    return std::string(syntax.name) + " " + ZELTAR_VERSION_TEXT + "\n";
}

}  // namespace zeltar
