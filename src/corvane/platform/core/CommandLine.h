#pragma once

#include <string>
#include <vector>

namespace vesk {

// The one rule by which the program and every tool read their command line.
// An argument that starts with '-' is an option: "--help" and "-h" ask for
// the usage, any other must be one the program knows, at most once, and one
// that takes a value takes the next argument whatever it says. "--" ends the
// options, so a file whose name starts with '-' is reached after it, or as
// "./-name". Every other argument is an operand, a path: each is made
// absolute against the folder the program was started in, before anything
// moves to a data folder, as are the values of options that name a path. An
// empty path names no file: a usage error.
class CommandLine
{
public:
    enum OptionKind { OPTION_FLAG, OPTION_VALUE, OPTION_PATH };

    struct OptionDesc
    {
        const char* name;
        OptionKind kind;
    };

    // What answer() returns when the program is to go on.
    static constexpr int GO_ON = -1;
    static constexpr int EXIT_USAGE = 2;

    CommandLine(int argc, const char* const* argv, const std::vector<OptionDesc>& options);

    // For help, the usage on standard output and 0; for a line that breaks
    // the rule, the usage on standard error and 2; otherwise GO_ON, nothing
    // printed.
    int answer(const std::string& usage) const;
    // The same for a program that takes exactly that many operands: any
    // other count is a line that breaks the rule.
    int answer(const std::string& usage, size_t operands) const;
    // A line the program itself refuses after reading it: the usage on
    // standard error, and 2.
    static int refuse(const std::string& usage);

    // The operands in order, each an absolute path.
    const std::vector<std::string>& getOperands() const { return mOperands; }
    bool has(const char* name) const;
    // The option's value (absolute for a path); "" when it was not given.
    std::string value(const char* name) const;

private:
    struct Given
    {
        std::string name;
        std::string value;
    };

    // False when the argument breaks the rule.
    bool take(const char* argument, const OptionDesc* option, const char* value);

    std::vector<std::string> mOperands;
    std::vector<Given> mGiven;
    bool mHelp = false;
    bool mBroken = false;
};

} // namespace vesk
