#pragma once

#include <string>
#include <vector>

namespace vesk {

// The one rule by which the program and every tool read their command line.
// An argument that starts with '-' is an option: "--help" and "-h" ask for
// the usage, any other must be one the program knows, at most once, and one
// that takes a value takes the next argument whatever it says, and holds it
// to its kind and range. "--" ends the options, so a file whose name starts
// with '-' is reached after it, or as "./-name". Every other argument is an
// operand, a path: each is made absolute against the folder the program was
// started in, before anything moves to a data folder, as are the values of
// options that name a path. An empty path names no file, and a relative
// one cannot be followed when that folder cannot be read (it was removed):
// both break the line. A line that breaks the rule is refused with a line
// that says why (naming the option and what it takes, or the path) before
// the usage.
class CommandLine
{
public:
    enum OptionKind {
        OPTION_FLAG,
        // A path, made absolute.
        OPTION_PATH,
        // Any text, such as a name.
        OPTION_TEXT,
        // Decimal digits alone, from lowest to highest.
        OPTION_WHOLE,
        // "WxH", each side decimal digits alone from lowest to highest.
        OPTION_SIZE,
        // Decimal digits with at most one '.', from lowest to highest.
        OPTION_DECIMAL,
        // One of the words.
        OPTION_WORD,
    };

    struct OptionDesc
    {
        const char* name;
        OptionKind kind;
        double lowest = 0.0;
        double highest = 0.0;
        // OPTION_WORD: the words taken, '|' between them.
        const char* words = "";
    };

    // What answer() returns when the program is to go on.
    static constexpr int GO_ON = -1;
    static constexpr int EXIT_USAGE = 2;

    CommandLine(int argc, const char* const* argv, const std::vector<OptionDesc>& options);

    // For help, the usage on standard output and 0; for a line that breaks
    // the rule, why and the usage on standard error, and 2; otherwise GO_ON,
    // nothing printed.
    int answer(const std::string& usage) const;
    // The same for a program that takes exactly that many operands: any
    // other count is a line that breaks the rule.
    int answer(const std::string& usage, size_t operands) const;
    // A line the program itself refuses after reading it: the usage on
    // standard error, and 2.
    static int refuse(const std::string& usage);

    // The name the program was started by, without its folder: a usage
    // names the program so, whatever name it was installed under.
    const std::string& getProgram() const { return mProgram; }
    // The operands in order, each an absolute path.
    const std::vector<std::string>& getOperands() const { return mOperands; }
    bool has(const char* name) const;
    // The option's value (absolute for a path); "" when it was not given.
    std::string value(const char* name) const;
    // The number a whole or decimal option holds, or a size's width (0) or
    // height (1); 0 when it was not given.
    double number(const char* name, size_t index = 0) const;

private:
    struct Given
    {
        std::string name;
        std::string value;
        double numbers[2] = {0.0, 0.0};
    };

    void takeOperand(const char* argument);
    void takeOption(const char* argument, const OptionDesc* option, const char* value);
    // The path made absolute; "" with the fault noted when it cannot be.
    std::string absolutePath(const char* given);
    const Given* find(const char* name) const;

    std::string mProgram;
    std::vector<std::string> mOperands;
    std::vector<Given> mGiven;
    // Why the line breaks the rule, a line each.
    std::vector<std::string> mFaults;
    bool mHelp = false;
};

} // namespace vesk
