#include <gtest/gtest.h>

#include <regex.h>

#include <string>

#include "support/XDisplayDriver.h"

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
