/*
 * Checks StringParse, which reads and writes text values, one case table at a time. It covers line
 * reads that trim blanks and split at a delimiter, quoted-string reads, and number reads that
 * leave their target untouched and stop every later read once one fails. It also covers number
 * reading and writing in the classic locale, blank skipping, and reading and writing a vect as
 * four floats. Most tests build a fresh parser from a literal, read or write through it, and
 * compare the results and fail() with the table.
 */
#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "corvane/platform/core/StringParse.h"

using vesk::StringParse;

TEST(StringParse, ReadLine)
{
    // Two reads per case, first then second. With '=' the read stops at the delimiter, so "key =
    // value" gives "key" and then "value". With 0 a line ends at its line feed, and the "\r\n"
    // case shows the carriage return goes too. Blanks and tabs around the text are trimmed, and a
    // read with nothing left gives "".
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
    // The leading line feed and blanks are skipped. "x\"y\"" shows letters outside the quotes are
    // kept. A missing closing quote still yields the rest of the text, and an empty pair gives "".
    const struct { const char* text; const char* out; } cases[] = {
        {"\n\"a b\"", "a b"}, {"x\"y\"", "xy"}, {"\"abc", "abc"}, {"  \"\" rest", ""},
    };
    for (const auto& c : cases) {
        StringParse parse(c.text);
        // Seeded so that every case, the empty results too, proves the read replaced the old
        // value.
        std::string out = "stale";
        parse.readQuotedString(out);
        EXPECT_EQ(out, c.out) << c.text;
    }
}

TEST(StringParse, FailedNumberStopsLaterReads)
{
    StringParse parse("word \"quoted\"\nline");
    float value = 7.0f;
    // "word" is no float, so this read fails and value keeps its 7.
    parse >> value;
    EXPECT_TRUE(parse.fail());
    EXPECT_EQ(value, 7.0f);
    std::string out = "stale";
    // After the failure neither read below returns the line or the quoted text; both give "".
    parse.readLine(out, 0);
    EXPECT_EQ(out, "");
    parse.readQuotedString(out);
    EXPECT_EQ(out, "");
}

TEST(StringParse, FailedReadsLeaveTheirTargetUnchanged)
{
    struct Case
    {
        const char* text;
        bool ok;
        int integer;
        float real;
    };
    // ok means all three reads succeed. integer and real hold what the targets keep, -1 wherever a
    // read failed or came after one. "12 1e99" stores 12, but 1e99 overflows a float, so real
    // keeps -1.
    const Case cases[] = {
        {"12 2.5", true, 12, 2.5f},
        {"word 2.5", false, -1, -1.0f},
        // Out of range: the standard stream would store the limit.
        {"99999999999 2.5", false, -1, -1.0f},
        {"12 1e99", false, 12, -1.0f},
        {"12", false, 12, -1.0f},
        {"", false, -1, -1.0f},
    };
    for (const Case& c : cases) {
        StringParse parse(c.text);
        int integer = -1;
        float real = -1.0f;
        // A chain, after a word read through the same parser.
        std::string word = "none";
        // The "name " prefix puts each number read after a successful string read in the same
        // chain.
        StringParse words(std::string("name ") + c.text);
        words >> word >> integer >> real;
        EXPECT_EQ(word, "name") << c.text;
        EXPECT_EQ(!words.fail(), c.ok) << c.text;
        EXPECT_EQ(integer, c.integer) << c.text;
        EXPECT_EQ(real, c.real) << c.text;
        unsigned count = 5;
        double wide = 5.0;
        parse >> count >> wide;
        // Reading without the prefix, count gets 12 whenever the integer read succeeds (c.ok, or
        // c.integer of 12); otherwise it keeps 5.
        EXPECT_EQ(count, c.ok ? 12u : c.integer == 12 ? 12u : 5u) << c.text;
    }
}

TEST(StringParse, NumbersUseTheClassicLocaleWhateverTheGlobalOne)
{
    // A copy of the current global locale, put back before any check so a German global locale
    // never outlives this test.
    std::locale previous;
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        // Without a German locale the global one stays classic; the test still runs.
    }
    // Under the classic locale "2,5" reads as 2, stopping at the comma. Output uses '.' and no
    // digit grouping.
    StringParse parse("1.5 2,5");
    float a = 0, b = 0;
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
    // With false, blanks and tabs are skipped but the line end is not, so '\r' comes back. With
    // true, line ends are skipped as well.
    EXPECT_EQ(parse.skipSpace(false), '\r');
    EXPECT_EQ(parse.skipSpace(true), 'x');
    std::string word;
    parse >> word;
    // With everything read, skipSpace returns 0.
    EXPECT_EQ(parse.skipSpace(true), 0);
}

TEST(StringParse, WritesAVectAsFourFloatsWithSingleSpaces)
{
    // Each float is written with six significant digits, so 123456789 becomes 1.23457e+08 and 1e-7
    // becomes 1e-07.
    const struct { vesk::vect v; const char* text; } cases[] = {
        {vesk::vect(1, 0.5f, 0, 1), "1 0.5 0 1"},
        {vesk::vect(-2.25f, 1e-7f, 123456789.0f, 0.1f), "-2.25 1e-07 1.23457e+08 0.1"},
    };
    for (const auto& c : cases) {
        StringParse out;
        out << '[' << c.v << ']';
        EXPECT_EQ(out.str(), std::string("[") + c.text + "]");
    }
}

TEST(StringParse, ReadsAVectAsFourFloats)
{
    // Any whitespace separates the four floats. With three numbers or a non-number, fail() is set
    // and all four members keep their 9. rest is then "", because the failed state stops the
    // string read too.
    const struct { const char* text; bool ok; vesk::vect v; const char* rest; } cases[] = {
        {"1 0.5 0 1", true, vesk::vect(1, 0.5f, 0, 1), ""},
        {"\t-1.5\n2e3  3 4 tail", true, vesk::vect(-1.5f, 2000, 3, 4), "tail"},
        {"1 2 3", false, vesk::vect(9, 9, 9, 9), ""},
        {"1 2 x 4", false, vesk::vect(9, 9, 9, 9), ""},
    };
    for (const auto& c : cases) {
        StringParse parse(c.text);
        vesk::vect v(9, 9, 9, 9);
        parse >> v;
        EXPECT_EQ(!parse.fail(), c.ok) << c.text;
        EXPECT_EQ(v.x, c.v.x) << c.text;
        EXPECT_EQ(v.y, c.v.y) << c.text;
        EXPECT_EQ(v.z, c.v.z) << c.text;
        EXPECT_EQ(v.w, c.v.w) << c.text;
        std::string rest;
        parse >> rest;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST(StringParse, VectChainsWithOtherValues)
{
    // Writing key, v and after back with single blanks rebuilds the input text exactly.
    StringParse parse("color 0.25 0.5 0.75 1 7");
    std::string key;
    vesk::vect v;
    int after = 0;
    parse >> key >> v >> after;
    EXPECT_EQ(key, "color");
    EXPECT_EQ(v.z, 0.75f);
    EXPECT_EQ(after, 7);
    StringParse out;
    out << key << ' ' << v << ' ' << after;
    EXPECT_EQ(out.str(), "color 0.25 0.5 0.75 1 7");
}
