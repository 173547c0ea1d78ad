#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <regex.h>

#include <chrono>
#include <string>

#include "support/ChildProcess.h"
#include "support/XDisplayDriver.h"

using corvane_test::ChildProcess;
using corvane_test::XDisplayDriver;

namespace {

// Whether the pattern matches the text as the window search reads it (an
// extended expression, any case).
bool matches(const std::string& pattern, const std::string& text)
{
    regex_t expression;
    if (regcomp(&expression, pattern.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0)
        return false;
    const bool found = regexec(&expression, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&expression);
    return found;
}

} // namespace

// A window is found by its whole title however many of the expression's
// signs the title holds, and not by a title that merely contains it or
// differs where a sign stands.
TEST(XDisplayDriver, ATitlePatternMatchesExactlyThatTitle)
{
    const struct
    {
        std::string title;
        std::string near;
    } cases[] = {
        {"Veskarin Corvane 2.04  |  start.cvscene", "Veskarin Corvane 2x04  |  start.cvscene"},
        {"Veskarin Corvane 2.04  |  start.cvscene", "start.cvscene"},
        {"a (1) [b] {2} c+ d* e? f$ ^g \\h", "a 1 b 2 c d e f g h"},
        {"x|y", "x"},
    };
    for (const auto& c : cases) {
        const std::string pattern = XDisplayDriver::titlePattern(c.title);
        EXPECT_TRUE(matches(pattern, c.title)) << c.title;
        EXPECT_FALSE(matches(pattern, c.near)) << c.title << " / " << c.near;
        EXPECT_FALSE(matches(pattern, c.title + " (2)")) << c.title;
        EXPECT_FALSE(matches(pattern, "> " + c.title)) << c.title;
    }
}

// A wait for a program's window, or for an effect of it, stops as soon as
// the program has ended, however long its patience, with a failure that
// says how it ended; an effect the program left as it ended still counts.
TEST(XDisplayDriver, AWaitForAProgramEndsWithTheProgram)
{
    // Beyond the case's limit: a wait that runs it out is stopped as hung.
    const auto patience = std::chrono::hours(1);
    const struct
    {
        const char* script;
        std::string ending;
    } cases[] = {
        {"exit 3", "the program exited with status 3"},
        {"exit 0", "the program exited with status 0"},
        {"kill -SEGV $$", "the program was ended by signal 11 (Segmentation fault)"},
        {"kill -KILL $$", "the program was ended by signal 9 (Killed)"},
    };
    for (const auto& c : cases) {
        ChildProcess program({"sh", "-c", c.script});
        ASSERT_TRUE(program.started()) << c.script;
        XDisplayDriver driver(100);
        testing::TestPartResultArray failures;
        bool found = true;
        bool waited = true;
        bool effectLeft = false;
        {
            const testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            found = driver.find("no window has this title", program, patience);
            waited = driver.waitForProgram([] { return false; }, patience);
            effectLeft = driver.waitForProgram([] { return true; }, patience);
        }
        EXPECT_FALSE(found) << c.script;
        EXPECT_FALSE(waited) << c.script;
        EXPECT_TRUE(effectLeft) << c.script;
        ASSERT_EQ(failures.size(), 2) << c.script;
        for (int failure = 0; failure < failures.size(); ++failure)
            EXPECT_NE(std::string(failures.GetTestPartResult(failure).message()).find(c.ending), std::string::npos)
                << failures.GetTestPartResult(failure).message();
    }
}
