/*
 * Checks that CommandLine reads an argument vector against a table of option descriptions. The
 * values are read into operands and option values. answer then says whether to go on, to return 0
 * after printing the usage on standard output for help, or to return EXIT_USAGE after printing the
 * fault and usage on standard error. Relative operands and path options are expected to be
 * resolved against the working folder, and each value is held to its option's kind and range. A
 * working folder removed after start makes any relative path a fault. The table rows go through
 * expectRead, which builds argv, captures both streams around answer, and compares the operands
 * with has and value for every option.
 */
#include "corvane/platform/core/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

using vesk::CommandLine;

namespace {

// Each row gives the name and kind and, where present, a low and high bound or the allowed words
// joined by '|'. The refusal messages tested below quote these bounds and words.
const std::vector<CommandLine::OptionDesc> sOptions = {
    {"--size", CommandLine::OPTION_WHOLE, 1, 64},
    {"--out", CommandLine::OPTION_PATH},
    {"--flag", CommandLine::OPTION_FLAG},
    {"--name", CommandLine::OPTION_TEXT},
    {"--dims", CommandLine::OPTION_SIZE, 1, 100},
    {"--seconds", CommandLine::OPTION_DECIMAL, 0.5, 10},
    {"--sky", CommandLine::OPTION_WORD, 0, 0, "garage|studio"},
};
const char* const sUsage = "usage: tool IN [--size N] [--out PATH] [--flag] [--name NAME] [--dims WxH] "
                           "[--seconds S] [--sky garage|studio]";

// A line read in the folder "W": its answer, why it is refused (the line
// before the usage, "" for none), its operands and options, every "W/" of
// an expected path standing for that folder.
struct Line
{
    std::vector<std::string> arguments;
    int answer;
    // Empty unless answer is EXIT_USAGE, since expectRead only expects standard error to carry the
    // reason for that answer.
    const char* fault;
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;
};

// The rows show the rules. '--' ends options, so every later word, even '--help' or '--', is an
// operand. An option's value is taken whole even when it starts with '-'. Help returns 0 anywhere
// before '--', even beside an unknown option or a bad value. Reading goes on after a fault, so
// operands and values read so far remain, and the first value of a repeated option is kept. An
// empty operand is kept as "" but refused.
const Line sLines[] = {
    {{}, CommandLine::GO_ON, "", {}, {}},
    {{"a.png"}, CommandLine::GO_ON, "", {"W/a.png"}, {}},
    {{"/x/a.png", "b/c.png"}, CommandLine::GO_ON, "", {"/x/a.png", "W/b/c.png"}, {}},
    {{"b", "--size", "8", "c"}, CommandLine::GO_ON, "", {"W/b", "W/c"}, {{"--size", "8"}}},
    {{"--name", "-3", "--flag"}, CommandLine::GO_ON, "", {}, {{"--name", "-3"}, {"--flag", ""}}},
    {{"--name", ""}, CommandLine::GO_ON, "", {}, {{"--name", ""}}},
    {{"--out", "o.png"}, CommandLine::GO_ON, "", {}, {{"--out", "W/o.png"}}},
    // A colon is part of a name: only a leading slash makes a path absolute.
    {{"c:x.cvscene", "C:/x.png"}, CommandLine::GO_ON, "", {"W/c:x.cvscene", "W/C:/x.png"}, {}},
    {{"--out", "d:o.png"}, CommandLine::GO_ON, "", {}, {{"--out", "W/d:o.png"}}},
    // So is a backslash.
    {{"back\\slash.cvscene", "--out", "o\\p.png"}, CommandLine::GO_ON, "", {"W/back\\slash.cvscene"},
     {{"--out", "W/o\\p.png"}}},
    // Files whose names start with '-'.
    {{"--", "-a.png"}, CommandLine::GO_ON, "", {"W/-a.png"}, {}},
    {{"./-a.png"}, CommandLine::GO_ON, "", {"W/./-a.png"}, {}},
    {{"--flag", "--", "--help", "--", "-h"}, CommandLine::GO_ON, "", {"W/--help", "W/--", "W/-h"}, {{"--flag", ""}}},
    // Help, wherever it stands before "--" and whatever else the line holds.
    {{"--help"}, 0, "", {}, {}},
    {{"-h"}, 0, "", {}, {}},
    {{"a.png", "--size", "8", "--help"}, 0, "", {"W/a.png"}, {{"--size", "8"}}},
    {{"--bogus", "-h"}, 0, "", {}, {}},
    {{"--size", "abc", "--help"}, 0, "", {}, {{"--size", "abc"}}},
    // Lines that break the rule.
    {{"--bogus"}, CommandLine::EXIT_USAGE, "unknown option \"--bogus\"", {}, {}},
    {{"-x", "a.png"}, CommandLine::EXIT_USAGE, "unknown option \"-x\"", {"W/a.png"}, {}},
    {{"-"}, CommandLine::EXIT_USAGE, "unknown option \"-\"", {}, {}},
    {{"--help=1"}, CommandLine::EXIT_USAGE, "unknown option \"--help=1\"", {}, {}},
    {{"-help"}, CommandLine::EXIT_USAGE, "unknown option \"-help\"", {}, {}},
    {{"--SIZE", "8"}, CommandLine::EXIT_USAGE, "unknown option \"--SIZE\"", {"W/8"}, {}},
    {{"--size"}, CommandLine::EXIT_USAGE, "--size takes a whole number from 1 to 64", {}, {}},
    {{"--out"}, CommandLine::EXIT_USAGE, "--out takes a path", {}, {}},
    {{"--name"}, CommandLine::EXIT_USAGE, "--name takes a value", {}, {}},
    {{"--size", "8", "--size", "9"}, CommandLine::EXIT_USAGE, "--size is given more than once", {}, {{"--size", "8"}}},
    {{"--flag", "--flag"}, CommandLine::EXIT_USAGE, "--flag is given more than once", {}, {{"--flag", ""}}},
    {{""}, CommandLine::EXIT_USAGE, "an empty path names no file", {""}, {}},
    {{"--", ""}, CommandLine::EXIT_USAGE, "an empty path names no file", {""}, {}},
    {{"--out", ""}, CommandLine::EXIT_USAGE, "an empty path names no file", {}, {{"--out", ""}}},
};

std::string inFolder(const std::string& expected, const std::string& folder)
{
    // Swaps the leading 'W' for the folder, so 'W/a.png' in '/tmp/x' becomes '/tmp/x/a.png'.
    // Absolute and empty paths pass unchanged.
    return expected.compare(0, 2, "W/") == 0 ? folder + expected.substr(1) : expected;
}

// What a line prints and answers.
struct Read
{
    int answer;
    std::string out;
    std::string error;
};

Read answer(const CommandLine& line)
{
    // Both streams are captured before answer runs so that each can be checked for exactly what
    // that call printed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Read read;
    read.answer = line.answer(sUsage);
    read.out = testing::internal::GetCapturedStdout();
    read.error = testing::internal::GetCapturedStderr();
    return read;
}

// The line as a program called "tool" is given it.
std::vector<const char*> argumentsOf(const std::vector<std::string>& arguments)
{
    // The pointers come from c_str of the caller's strings, so those strings must outlive every
    // use of argv.
    std::vector<const char*> argv = {"/bin/tool"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return argv;
}

std::string shown(const std::vector<std::string>& arguments)
{
    std::string text = "tool";
    for (const std::string& argument : arguments)
        text += " '" + argument + "'";
    return text;
}

// What a refusal prints on standard error: why, then the usage.
std::string refusal(const std::string& fault)
{
    return "tool: " + fault + "\n" + sUsage + "\n";
}

// One line read in the folder: its answer, what it printed, its operands
// and options.
void expectRead(const Line& line, const std::string& folder)
{
    const std::vector<const char*> argv = argumentsOf(line.arguments);
    const CommandLine read(int(argv.size()), argv.data(), sOptions);
    const Read printed = answer(read);
    const std::string what = shown(line.arguments) + " in " + folder;
    EXPECT_EQ(printed.answer, line.answer) << what;
    // The usage goes where the caller asked for it: standard output for
    // help, standard error after why for a fault; nothing for a line
    // that does.
    EXPECT_EQ(printed.out, line.answer == 0 ? std::string(sUsage) + "\n" : "") << what;
    // Standard error must stay empty for both 0 and GO_ON. For EXIT_USAGE it holds 'tool: ', the
    // reason, then the usage.
    EXPECT_EQ(printed.error, line.answer == CommandLine::EXIT_USAGE ? refusal(line.fault) : "") << what;
    std::vector<std::string> operands;
    for (const std::string& operand : line.operands)
        operands.push_back(inFolder(operand, folder));
    EXPECT_EQ(read.getOperands(), operands) << what;
    // Every option in the table is checked, so one absent from the row must report has false and
    // an empty value.
    for (const CommandLine::OptionDesc& option : sOptions) {
        const auto given = line.options.find(option.name);
        EXPECT_EQ(read.has(option.name), given != line.options.end()) << what << ": " << option.name;
        // Expected option values get the same folder swap, which covers the '--out' paths.
        const std::string value = given == line.options.end() ? "" : inFolder(given->second, folder);
        EXPECT_EQ(read.value(option.name), value) << what << ": " << option.name;
    }
}

} // namespace

// In any folder, one whose name holds a backslash too.
TEST(CommandLineTest, EveryLineIsReadByOneRule)
{
    corvane_test::TempFolder temp;
    // A folder whose name holds a backslash shows that the working folder's own name is joined
    // unchanged, just as backslashes in arguments are.
    ASSERT_EQ(mkdir(temp.file("bs\\dir").c_str(), 0755), 0);
    for (const std::string& folder : {temp.path(), temp.file("bs\\dir")}) {
        // With inside alive, every row resolves its relative paths against folder, as the expected
        // operands require.
        const corvane_test::WorkingFolder inside(folder);
        for (const Line& line : sLines)
            expectRead(line, folder);
    }
}

// Every value an option of each kind is given: taken with its numbers, or
// refused with a line that names the option, what it takes and what it was
// given.
TEST(CommandLineTest, AValueIsHeldToItsKindAndRange)
{
    // Leading zeros are taken (08 is 8, 007x8 is 7 by 8). Signs, spaces, exponents, hex, commas,
    // inf, nan, '.' alone and any non-ASCII character are refused. number gives the n-th number of
    // a value, W and H for a size, and 0 for a word.
    const struct
    {
        const char* option;
        std::vector<const char*> taken;
        std::vector<std::vector<double>> numbers;
        std::vector<const char*> refused;
        const char* takes;
    } kinds[] = {
        {"--size",
         {"1", "64", "08", "0000000000000000000000012"},
         {{1}, {64}, {8}, {12}},
         {"0", "65", "abc", "", "-1", "+5", " 5", "5 ", "1e1", "0x10", "5.0", "99999999999999999999999999", "٣"},
         "a whole number from 1 to 64"},
        {"--dims",
         {"3x4", "100x100", "1x1", "007x8"},
         {{3, 4}, {100, 100}, {1, 1}, {7, 8}},
         {"0x5", "5x0", "5x", "x5", "5x5x5", "5X5", "101x1", "1x101", "5*5", "5", "", " 5x5", "-5x5", "5x-5"},
         "a size WxH, W and H whole numbers from 1 to 100"},
        {"--seconds",
         {"0.5", "10", "1.", ".75", "010.0"},
         {{0.5}, {10}, {1}, {0.75}, {10}},
         {"0.4", "10.01", "abc", "", "1..2", ".", "1e0", "inf", "nan", "-1", "+1", "0x1", "1,5", " 1"},
         "a number from 0.5 to 10"},
        {"--sky",
         {"garage", "studio"},
         {{0}, {0}},
         {"Garage", "", "garage|studio", "gar", "|", "garage|", "studio "},
         "one of garage|studio"},
    };
    for (const auto& kind : kinds) {
        for (size_t i = 0; i < kind.taken.size(); ++i) {
            const std::vector<std::string> arguments = {kind.option, kind.taken[i]};
            const std::vector<const char*> argv = argumentsOf(arguments);
            const CommandLine read(int(argv.size()), argv.data(), sOptions);
            const Read printed = answer(read);
            EXPECT_EQ(printed.answer, CommandLine::GO_ON) << shown(arguments);
            EXPECT_EQ(printed.error, "") << shown(arguments);
            EXPECT_EQ(read.value(kind.option), kind.taken[i]) << shown(arguments);
            for (size_t n = 0; n < kind.numbers[i].size(); ++n)
                EXPECT_EQ(read.number(kind.option, n), kind.numbers[i][n]) << shown(arguments) << " " << n;
        }
        for (const char* value : kind.refused) {
            // The refusal quotes the value exactly as given, an empty one included, and names what
            // the option takes.
            const std::vector<std::string> arguments = {"in.png", kind.option, value};
            const std::vector<const char*> argv = argumentsOf(arguments);
            const Read printed = answer(CommandLine(int(argv.size()), argv.data(), sOptions));
            EXPECT_EQ(printed.answer, CommandLine::EXIT_USAGE) << shown(arguments);
            EXPECT_EQ(printed.out, "") << shown(arguments);
            EXPECT_EQ(printed.error,
                      refusal(std::string(kind.option) + " takes " + kind.takes + ", not \"" + value + "\""))
                << shown(arguments);
        }
    }
    // An option not given holds no number.
    const std::vector<const char*> argv = argumentsOf({});
    // An option not given reads as 0.0 from number.
    EXPECT_EQ(CommandLine(int(argv.size()), argv.data(), sOptions).number("--size"), 0.0);
}

// Started in a folder that was removed, a relative path has nothing to be
// read against: the line is refused naming the path, and an absolute path
// still reads.
TEST(CommandLineTest, ARelativePathWithoutAWorkingFolderIsRefusedNamingIt)
{
    // The working folder is entered and then removed, leaving the process in a folder that can no
    // longer be read.
    corvane_test::TempFolder folder;
    const std::string gone = folder.file("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    const corvane_test::WorkingFolder inside(gone);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    // Each relative path is refused and reads back as "" in its place, while absolute operands are
    // kept as given. A ':' does not make 'c:out.png' absolute, and '--out' is held to the same
    // rule. Lines of absolute paths only, with a text option beside them, still go on.
    const struct
    {
        std::vector<std::string> arguments;
        const char* refused;
        std::vector<std::string> operands;
    } lines[] = {
        {{"out.png"}, "out.png", {""}},
        {{"../out.png"}, "../out.png", {""}},
        {{"./out.png"}, "./out.png", {""}},
        {{"c:out.png"}, "c:out.png", {""}},
        {{"/abs/in.png", "out.png"}, "out.png", {"/abs/in.png", ""}},
        {{"--out", "o.png"}, "o.png", {}},
        {{"--", "-o.png"}, "-o.png", {""}},
        {{"/abs/in.png", "/abs/out.png"}, nullptr, {"/abs/in.png", "/abs/out.png"}},
        {{"--out", "/abs/o.png", "--name", "n"}, nullptr, {}},
    };
    for (const auto& line : lines) {
        const std::vector<const char*> argv = argumentsOf(line.arguments);
        const CommandLine read(int(argv.size()), argv.data(), sOptions);
        const Read printed = answer(read);
        EXPECT_EQ(read.getOperands(), line.operands) << shown(line.arguments);
        // A null refused marks a line that must go on with nothing on standard error.
        if (!line.refused) {
            EXPECT_EQ(printed.answer, CommandLine::GO_ON) << shown(line.arguments);
            EXPECT_EQ(printed.error, "") << shown(line.arguments);
            continue;
        }
        EXPECT_EQ(printed.answer, CommandLine::EXIT_USAGE) << shown(line.arguments);
        EXPECT_EQ(printed.error, refusal(std::string("\"") + line.refused +
                                         "\" is a relative path, but the folder this was started in cannot be "
                                         "read: give it from /"))
            << shown(line.arguments);
    }
}

// refuse prints only the usage, with no reason line, on standard error and returns EXIT_USAGE.
TEST(CommandLineTest, ARefusalPrintsTheUsageOnStandardError)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(CommandLine::refuse(sUsage), CommandLine::EXIT_USAGE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(sUsage) + "\n");
}
