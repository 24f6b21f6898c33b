#pragma once
// The one reader of the project's command lines. Each program lists the
// options it takes in a table; the reader applies the same rules to every
// table, so that an option is spelled, given and refused alike in every
// program:
// - an option that takes a value takes it after '=' or as the next
//   argument; the next argument is refused when it begins with '-' (a
//   forgotten value, not a value), so such a value is given after '=';
// - a value is never empty;
// - an option is given once unless its table entry says it may repeat;
// - an argument that begins with '-' and is no option is refused, and so is
//   any other argument unless the program takes operands (file names).
// The first argument that breaks a rule gives the message.
#include <string>
#include <vector>

namespace zeltar {

struct OptionSpec {
    const char* name;                // "--trace", or a short one such as "-o"
    const char* valueName = nullptr;  // what the value is ("FILE"); null: the option takes no value
    const char* alias = nullptr;      // a second spelling of the same option, or null
    bool repeatable = false;          // may be given more than once; each value is kept
};

struct CommandLineSyntax {
    std::vector<OptionSpec> options;
    bool takesOperands = false;  // arguments that are no option (file names)
};

// What a command line said.
class CommandLine {
public:
    bool Has(const OptionSpec& option) const;
    // The option's value; empty when it was not given (a value is never empty).
    std::string Value(const OptionSpec& option) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> Values(const OptionSpec& option) const;
    const std::vector<std::string>& Operands() const { return operands_; }

private:
    friend bool ParseCommandLine(const std::vector<std::string>&, const CommandLineSyntax&, CommandLine&,
                                 std::string&);
    struct Given {
        std::string name;  // the option's name in its table (not the alias)
        std::string value;
    };
    std::vector<Given> given_;
    std::vector<std::string> operands_;
};

// Reads the arguments after the program name into line; false with a
// message that names the offending argument.
bool ParseCommandLine(const std::vector<std::string>& args, const CommandLineSyntax& syntax, CommandLine& line,
                      std::string& error);

// "A works only with B" when line has option A without B; else empty.
std::string OnlyWith(const CommandLine& line, const OptionSpec& option, const OptionSpec& needed);

}  // namespace zeltar
