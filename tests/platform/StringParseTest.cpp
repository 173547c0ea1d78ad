/*
 * Tests StringParse: lines trimmed of spaces and tabs and split at an optional delimiter, quoted
 * strings, a failed number read that blocks later reads, numbers read and written in the classic
 * locale, and whether skipSpace stops at line breaks.
 */
#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "corvane/platform/StringParse.h"

using vesk::StringParse;

TEST(StringParse, ReadLine)
{
    // Each case reads twice. "line\r\nnext" gives "line" and then an empty string, while a lone \n
    // lets the second read reach "two".
    const struct { const char* text; char delimiter; const char* first; const char* second; } cases[] = {
        {"  abc  \n", 0, "abc", ""},
        {"key = value", '=', "key", "value"},
        {"line\r\nnext", 0, "line", ""},
        {"one\ntwo", 0, "one", "two"},
        {"\tx y \t", 0, "x y", ""},
    };
    for (const auto& c : cases) {
        StringParse parse(c.text);
        std::string out;
        parse.readLine(out, c.delimiter);
        EXPECT_EQ(out, c.first) << c.text;
        parse.readLine(out, c.delimiter);
        EXPECT_EQ(out, c.second) << c.text;
    }
}

TEST(StringParse, ReadQuotedString)
{
    // out starts as "stale" to show each read replaces it, even with empty quotes. Text before the
    // quotes is kept ("x\"y\"" gives "xy"), and a missing closing quote ends at the text's end.
    const struct { const char* text; const char* out; } cases[] = {
        {"\n\"a b\"", "a b"}, {"x\"y\"", "xy"}, {"\"abc", "abc"}, {"  \"\" rest", ""},
    };
    for (const auto& c : cases) {
        StringParse parse(c.text);
        std::string out = "stale";
        parse.readQuotedString(out);
        EXPECT_EQ(out, c.out) << c.text;
    }
}

TEST(StringParse, FailedNumberStopsLaterReads)
{
    StringParse parse("word \"quoted\"\nline");
    float value = 7.0f;
    parse >> value;
    EXPECT_TRUE(parse.fail());
    std::string out = "stale";
    parse.readLine(out, 0);
    EXPECT_EQ(out, "");
    parse.readQuotedString(out);
    EXPECT_EQ(out, "");
}

TEST(StringParse, NumbersUseTheClassicLocaleWhateverTheGlobalOne)
{
    std::locale previous;
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        // Without a German locale the global one stays classic; the test still runs.
    }
    StringParse parse("1.5 2,5");
    float a = 0, b = 0;
    // Under a comma locale, "2,5" still reads as 2, stopping at the comma, and 1234.5 is written
    // with no grouping.
    parse >> a >> b;
    StringParse out;
    out << 1234.5f << ' ' << 0.1f;
    std::locale::global(previous);
    EXPECT_FLOAT_EQ(a, 1.5f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    EXPECT_EQ(out.str(), "1234.5 0.1");
}

TEST(StringParse, SkipSpace)
{
    StringParse parse(" \t\r\n x");
    // false stops at the carriage return and true skips line breaks too. Both return the next
    // character, and 0 once the text is used up.
    EXPECT_EQ(parse.skipSpace(false), '\r');
    EXPECT_EQ(parse.skipSpace(true), 'x');
    std::string word;
    parse >> word;
    EXPECT_EQ(parse.skipSpace(true), 0);
}
