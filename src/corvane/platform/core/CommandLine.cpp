/*
 * Parses argv once, in the constructor, against a table of option descriptions, and records
 * operands, given options with their parsed numbers, the help request and one text per fault.
 * Parsing goes on past faults, so answer() can still honour help wherever it appears. answer()
 * then decides whether to print usage or faults or let the program continue, and has, value and
 * number look options up by the exact text they were given as. Reading and describing a value are
 * chosen per OptionKind from sValueKinds.
 */
#include "corvane/platform/core/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/StringFormat.h"

namespace vesk {

namespace {

using OptionDesc = CommandLine::OptionDesc;

// Decimal digits alone, read without ever passing highest.
bool readWhole(const std::string& text, double lowest, double highest, double& number)
{
    // Checking the characters first keeps signs, blanks and exponents out; "" fails here.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    double value = 0.0;
    for (const char digit : text) {
        value = value * 10.0 + double(digit - '0');
        // The check is made after each digit, so a long string of digits never grows past highest:
        // with highest 100, "1000" stops at 1000 and "0101" at 101.
        if (value > highest)
            return false;
    }
    // number is written even when the value is below lowest; the caller still gets false.
    number = value;
    return value >= lowest;
}

bool readWholeValue(const OptionDesc& option, const std::string& text, double numbers[2])
{
    return readWhole(text, option.lowest, option.highest, numbers[0]);
}

bool readSize(const OptionDesc& option, const std::string& text, double numbers[2])
{
    // Only the first 'x' splits, so "640x480x2" leaves "480x2" for the height, which fails the
    // digit check.
    const size_t times = text.find('x');
    return times != std::string::npos &&
           readWhole(text.substr(0, times), option.lowest, option.highest, numbers[0]) &&
           readWhole(text.substr(times + 1), option.lowest, option.highest, numbers[1]);
}

// Digits with at most one '.', and at least one digit: no sign, exponent,
// blank or name of an infinity, so that what is read is what was meant.
bool readDecimal(const OptionDesc& option, const std::string& text, double numbers[2])
{
    const size_t dots = size_t(std::count(text.begin(), text.end(), '.'));
    // A text made only of dots, or an empty one (0 dots, size 0), holds no digit and is refused.
    if (text.find_first_not_of("0123456789.") != std::string::npos || dots > 1 || dots == text.size())
        return false;
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must consume the whole text, so anything from_chars stops before is refused.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size())
        return false;
    numbers[0] = value;
    return value >= option.lowest && value <= option.highest;
}

bool readWord(const OptionDesc& option, const std::string& text, double[2])
{
    // Both ends are wrapped in '|' so only whole words match: with words "low|high", "hi" is
    // looked up as "|hi|" in "|low|high|" and is not found.
    const std::string words = std::string("|") + option.words + "|";
    // A text containing '|' could otherwise match two words at once, such as "low|high".
    return !text.empty() && text.find('|') == std::string::npos && words.find("|" + text + "|") != std::string::npos;
}

std::string bounds(const OptionDesc& option)
{
    return StringFormat::text("from %.15g to %.15g", option.lowest, option.highest);
}

std::string describePath(const OptionDesc&)
{
    return "a path";
}

std::string describeText(const OptionDesc&)
{
    return "a value";
}

std::string describeWhole(const OptionDesc& option)
{
    return "a whole number " + bounds(option);
}

std::string describeSize(const OptionDesc& option)
{
    return "a size WxH, W and H whole numbers " + bounds(option);
}

std::string describeDecimal(const OptionDesc& option)
{
    return "a number " + bounds(option);
}

std::string describeWord(const OptionDesc& option)
{
    return std::string("one of ") + option.words;
}

// Per kind of option, in the order of the kinds: how its value is read
// (none: any text is taken) and what the line that refuses one says it
// takes.
struct ValueKind
{
    bool (*read)(const OptionDesc& option, const std::string& text, double numbers[2]);
    std::string (*describe)(const OptionDesc& option);
};

// Indexed by OptionKind. A flag has no describe because takeOption only describes a kind that
// takes a value, and path and text accept any text.
const ValueKind sValueKinds[] = {
    {nullptr, nullptr},
    {nullptr, describePath},
    {nullptr, describeText},
    {readWholeValue, describeWhole},
    {readSize, describeSize},
    {readDecimal, describeDecimal},
    {readWord, describeWord},
};
// Adding a kind without a row here stops the build instead of reading past the table.
static_assert(sizeof(sValueKinds) / sizeof(sValueKinds[0]) == CommandLine::OPTION_WORD + 1);

const OptionDesc* findOption(const char* name, const std::vector<OptionDesc>& options)
{
    for (const OptionDesc& option : options)
        if (std::strcmp(option.name, name) == 0)
            return &option;
    return nullptr;
}

} // namespace

CommandLine::CommandLine(int argc, const char* const* argv, const std::vector<OptionDesc>& options)
{
    // With no '/', rfind gives npos and npos + 1 wraps to 0, keeping the whole name.
    const std::string program = argc > 0 ? argv[0] : "";
    mProgram = program.substr(program.rfind('/') + 1);
    // The whole line is read even past a fault, so that help is answered
    // wherever it stands.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (optionsEnded || argument[0] != '-') {
            takeOperand(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            mHelp = true;
        } else {
            const OptionDesc* option = findOption(argument, options);
            // An unknown option takes no value, so the argument after it is read as usual.
            const bool takesValue = option && option->kind != OPTION_FLAG;
            // The value is taken whatever it starts with, even '-', and i skips it. At the end of
            // the line null is passed, and takeOption reports the missing value.
            takeOption(argument, option, takesValue && i + 1 < argc ? argv[++i] : nullptr);
        }
    }
}

int CommandLine::answer(const std::string& usage) const
{
    if (mHelp) {
        std::printf("%s\n", usage.c_str());
        return 0;
    }
    if (mFaults.empty())
        return GO_ON;
    for (const std::string& fault : mFaults)
        std::fprintf(stderr, "%s: %s\n", mProgram.c_str(), fault.c_str());
    // Every fault comes before the usage, each prefixed by the program's name.
    return refuse(usage);
}

int CommandLine::answer(const std::string& usage, size_t operands) const
{
    const int status = answer(usage);
    // The count is checked only when the line is otherwise fine, so help and the other faults come
    // first.
    return status == GO_ON && mOperands.size() != operands ? refuse(usage) : status;
}

int CommandLine::refuse(const std::string& usage)
{
    std::fprintf(stderr, "%s\n", usage.c_str());
    return EXIT_USAGE;
}

bool CommandLine::has(const char* name) const
{
    return find(name) != nullptr;
}

std::string CommandLine::value(const char* name) const
{
    const Given* given = find(name);
    return given ? given->value : "";
}

double CommandLine::number(const char* name, size_t index) const
{
    const Given* given = find(name);
    // Indexes past 1 give 0 rather than reading past numbers.
    return given && index < 2 ? given->numbers[index] : 0.0;
}

void CommandLine::takeOperand(const char* argument)
{
    mOperands.push_back(absolutePath(argument));
}

void CommandLine::takeOption(const char* argument, const OptionDesc* option, const char* value)
{
    if (!option) {
        mFaults.push_back(StringFormat::text("unknown option \"%s\"", argument));
        return;
    }
    // Only options given earlier are searched; the repeat's value is dropped and the first one
    // kept.
    if (has(argument)) {
        mFaults.push_back(StringFormat::text("%s is given more than once", argument));
        return;
    }
    const ValueKind& kind = sValueKinds[option->kind];
    if (option->kind != OPTION_FLAG && !value) {
        mFaults.push_back(StringFormat::text("%s takes %s", argument, kind.describe(*option).c_str()));
        return;
    }
    // numbers stay 0 for kinds that do not read a number.
    Given given{argument, value ? value : ""};
    // A path that cannot be made absolute leaves "" and its own fault from absolutePath.
    if (option->kind == OPTION_PATH)
        given.value = absolutePath(value);
    else if (kind.read && !kind.read(*option, given.value, given.numbers))
        mFaults.push_back(
            StringFormat::text("%s takes %s, not \"%s\"", argument, kind.describe(*option).c_str(), value));
    // The option is kept even when its value was refused, so has() finds it and a repeat of it is
    // also reported.
    mGiven.push_back(given);
}

std::string CommandLine::absolutePath(const char* given)
{
    if (!*given) {
        mFaults.push_back("an empty path names no file");
        return "";
    }
    // Against the working folder of now: the caller reads its line before
    // it moves anywhere. A folder that cannot be read (removed while the
    // program's parent stood in it) leaves nothing to start a relative
    // path from; taken as it is, it would be read against the data folder.
    const std::string folder = FilePath::getAppDirectory();
    // An absolute path needs no folder, so an unreadable working folder matters only for relative
    // ones.
    if (given[0] != '/' && folder.empty()) {
        mFaults.push_back(StringFormat::text(
            "\"%s\" is a relative path, but the folder this was started in cannot be read: give it from /", given));
        return "";
    }
    return FilePath::makeAbsolutePath(given, folder.c_str());
}

const CommandLine::Given* CommandLine::find(const char* name) const
{
    for (const Given& given : mGiven)
        if (given.name == name)
            return &given;
    return nullptr;
}

} // namespace vesk
