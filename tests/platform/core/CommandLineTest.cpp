#include "corvane/platform/core/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

using vesk::CommandLine;

namespace {

const std::vector<CommandLine::OptionDesc> sOptions = {
    {"--size", CommandLine::OPTION_VALUE}, {"--out", CommandLine::OPTION_PATH}, {"--flag", CommandLine::OPTION_FLAG}};
const char* const sUsage = "usage: tool IN [--size N] [--out PATH] [--flag]";

// A line read in the folder "W": its answer, operands and options, every
// "W/" of an expected path standing for that folder.
struct Line
{
    std::vector<std::string> arguments;
    int answer;
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;
};

const Line sLines[] = {
    {{}, CommandLine::GO_ON, {}, {}},
    {{"a.png"}, CommandLine::GO_ON, {"W/a.png"}, {}},
    {{"/x/a.png", "b/c.png"}, CommandLine::GO_ON, {"/x/a.png", "W/b/c.png"}, {}},
    {{"b", "--size", "8", "c"}, CommandLine::GO_ON, {"W/b", "W/c"}, {{"--size", "8"}}},
    {{"--size", "-3", "--flag"}, CommandLine::GO_ON, {}, {{"--size", "-3"}, {"--flag", ""}}},
    {{"--out", "o.png"}, CommandLine::GO_ON, {}, {{"--out", "W/o.png"}}},
    // Files whose names start with '-'.
    {{"--", "-a.png"}, CommandLine::GO_ON, {"W/-a.png"}, {}},
    {{"./-a.png"}, CommandLine::GO_ON, {"W/./-a.png"}, {}},
    {{"--flag", "--", "--help", "--", "-h"}, CommandLine::GO_ON, {"W/--help", "W/--", "W/-h"}, {{"--flag", ""}}},
    // Help, wherever it stands before "--" and whatever else the line holds.
    {{"--help"}, 0, {}, {}},
    {{"-h"}, 0, {}, {}},
    {{"a.png", "--size", "8", "--help"}, 0, {"W/a.png"}, {{"--size", "8"}}},
    {{"--bogus", "-h"}, 0, {}, {}},
    // Lines that break the rule.
    {{"--bogus"}, CommandLine::EXIT_USAGE, {}, {}},
    {{"-x", "a.png"}, CommandLine::EXIT_USAGE, {"W/a.png"}, {}},
    {{"-"}, CommandLine::EXIT_USAGE, {}, {}},
    {{"--help=1"}, CommandLine::EXIT_USAGE, {}, {}},
    {{"-help"}, CommandLine::EXIT_USAGE, {}, {}},
    {{"--SIZE", "8"}, CommandLine::EXIT_USAGE, {"W/8"}, {}},
    {{"--size"}, CommandLine::EXIT_USAGE, {}, {}},
    {{"--size", "8", "--size", "9"}, CommandLine::EXIT_USAGE, {}, {{"--size", "8"}}},
    {{"--flag", "--flag"}, CommandLine::EXIT_USAGE, {}, {{"--flag", ""}}},
    {{""}, CommandLine::EXIT_USAGE, {""}, {}},
    {{"--", ""}, CommandLine::EXIT_USAGE, {""}, {}},
    {{"--out", ""}, CommandLine::EXIT_USAGE, {}, {{"--out", ""}}},
};

std::string inFolder(const std::string& expected, const std::string& folder)
{
    return expected.compare(0, 2, "W/") == 0 ? folder + expected.substr(1) : expected;
}

} // namespace

TEST(CommandLineTest, EveryLineIsReadByOneRule)
{
    corvane_test::TempFolder folder;
    const corvane_test::WorkingFolder inside(folder.path());
    for (const Line& line : sLines) {
        std::vector<const char*> argv = {"tool"};
        std::string shown = "tool";
        for (const std::string& argument : line.arguments) {
            argv.push_back(argument.c_str());
            shown += " '" + argument + "'";
        }
        const CommandLine read(int(argv.size()), argv.data(), sOptions);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(read.answer(sUsage), line.answer) << shown;
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string error = testing::internal::GetCapturedStderr();
        // The usage goes where the caller asked for it: standard output for
        // help, standard error for a fault; nothing for a line that does.
        EXPECT_EQ(out, line.answer == 0 ? std::string(sUsage) + "\n" : "") << shown;
        EXPECT_EQ(error, line.answer == CommandLine::EXIT_USAGE ? std::string(sUsage) + "\n" : "") << shown;
        std::vector<std::string> operands;
        for (const std::string& operand : line.operands)
            operands.push_back(inFolder(operand, folder.path()));
        EXPECT_EQ(read.getOperands(), operands) << shown;
        for (const CommandLine::OptionDesc& option : sOptions) {
            const auto given = line.options.find(option.name);
            EXPECT_EQ(read.has(option.name), given != line.options.end()) << shown << ": " << option.name;
            const std::string value = given == line.options.end() ? "" : inFolder(given->second, folder.path());
            EXPECT_EQ(read.value(option.name), value) << shown << ": " << option.name;
        }
    }
}

TEST(CommandLineTest, ARefusalPrintsTheUsageOnStandardError)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(CommandLine::refuse(sUsage), CommandLine::EXIT_USAGE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(sUsage) + "\n");
}
