#include "corvane/platform/core/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "corvane/platform/core/FilePath.h"

namespace vesk {

namespace {

// Against the working folder of now: the caller reads its line before it
// moves anywhere. Empty for an empty path.
std::string absolutePath(const char* given)
{
    return *given ? FilePath::makeAbsolutePath(given, FilePath::getAppDirectory()) : "";
}

const CommandLine::OptionDesc* find(const char* name, const std::vector<CommandLine::OptionDesc>& options)
{
    for (const CommandLine::OptionDesc& option : options)
        if (std::strcmp(option.name, name) == 0)
            return &option;
    return nullptr;
}

} // namespace

CommandLine::CommandLine(int argc, const char* const* argv, const std::vector<OptionDesc>& options)
{
    // The whole line is read even past a fault, so that help is answered
    // wherever it stands.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (optionsEnded || argument[0] != '-') {
            mOperands.push_back(absolutePath(argument));
            mBroken = mBroken || mOperands.back().empty();
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            mHelp = true;
        } else {
            const OptionDesc* option = find(argument, options);
            const bool takesValue = option && option->kind != OPTION_FLAG;
            const char* value = takesValue && i + 1 < argc ? argv[++i] : nullptr;
            const bool taken = (!takesValue || value) && take(argument, option, value);
            mBroken = mBroken || !taken;
        }
    }
}

int CommandLine::answer(const std::string& usage) const
{
    if (mHelp) {
        std::printf("%s\n", usage.c_str());
        return 0;
    }
    return mBroken ? refuse(usage) : GO_ON;
}

int CommandLine::answer(const std::string& usage, size_t operands) const
{
    const int status = answer(usage);
    return status == GO_ON && mOperands.size() != operands ? refuse(usage) : status;
}

int CommandLine::refuse(const std::string& usage)
{
    std::fprintf(stderr, "%s\n", usage.c_str());
    return EXIT_USAGE;
}

bool CommandLine::has(const char* name) const
{
    for (const Given& given : mGiven)
        if (given.name == name)
            return true;
    return false;
}

std::string CommandLine::value(const char* name) const
{
    for (const Given& given : mGiven)
        if (given.name == name)
            return given.value;
    return "";
}

bool CommandLine::take(const char* argument, const OptionDesc* option, const char* value)
{
    if (!option || has(argument))
        return false;
    const std::string taken = option->kind == OPTION_PATH ? absolutePath(value) : std::string(value ? value : "");
    mGiven.push_back({argument, taken});
    return option->kind != OPTION_PATH || !taken.empty();
}

} // namespace vesk
