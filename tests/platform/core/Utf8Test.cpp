#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/Utf8.h"
#include "support/ScopedEnvironment.h"

using corvane_test::ScopedEnvironment;
using vesk::Utf8;

namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

} // namespace

TEST(Utf8, WellFormedTextComesBackAsItIs)
{
    const std::string cases[] = {
        "",
        "plain /srv/scenes/a b.obj",
        "caf\xC3\xA9 \xC3\xA9t\xC3\xA9",                    // two bytes
        "\xE2\x82\xAC \xE0\xA0\x80 \xED\x9F\xBF \xEF\xBF\xBF",  // three, at the edges of their ranges
        "\xF0\x90\x80\x80 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",   // four: U+10000, an emoji, U+10FFFF
        "\x7F\xC2\x80\xDF\xBF",
        R,
    };
    for (const std::string& text : cases)
        EXPECT_EQ(Utf8::valid(text), text) << testing::PrintToString(text);
}

TEST(Utf8, EachBrokenPartIsReplacedOnce)
{
    const struct { std::string text; std::string valid; } cases[] = {
        // A Latin-1 name, as a file system may hold it.
        {"/home/u/caf\xE9.obj", "/home/u/caf" + R + ".obj"},
        {"\xE9t\xE9", R + "t" + R},
        // Bytes that never start a character.
        {"\x80", R},
        {"a\xBF\xBF" "b", "a" + R + R + "b"},
        {"\xC0\xAF", R + R},              // overlong '/'
        {"\xC1\xBF", R + R},
        {"\xF5\x80\x80\x80", R + R + R + R},  // past U+10FFFF by its first byte
        {"\xFE\xFF", R + R},
        // The start of a character cut short: one replacement, and what
        // follows is read afresh.
        {"\xC3", R},
        {"ab\xE2\x82", "ab" + R},
        {"\xE2\x82x", R + "x"},
        {"\xF0\x9F\x98", R},
        {"\xF0\x9F\x98\xC3\xA9", R + "\xC3\xA9"},
        {"\xE2\xE2\x82\xAC", R + "\xE2\x82\xAC"},
        // Second bytes out of their lead's range: overlong forms, surrogates,
        // past U+10FFFF.
        {"\xE0\x80\x80", R + R + R},
        {"\xED\xA0\x80", R + R + R},
        {"\xF0\x80\x80\x80", R + R + R + R},
        {"\xF4\x90\x80\x80", R + R + R + R},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8::valid(c.text), c.valid) << testing::PrintToString(c.text);
}

TEST(Utf8, ContinuationBytesAreTheOnesAfterTheFirst)
{
    EXPECT_FALSE(Utf8::continues('a'));
    EXPECT_FALSE(Utf8::continues('\x7F'));
    EXPECT_TRUE(Utf8::continues('\x80'));
    EXPECT_TRUE(Utf8::continues('\xBF'));
    EXPECT_FALSE(Utf8::continues('\xC3'));
    EXPECT_FALSE(Utf8::continues('\xF4'));
}

TEST(Utf8, AsciiIsEveryByteBelow128)
{
    EXPECT_TRUE(Utf8::isAscii(""));
    EXPECT_TRUE(Utf8::isAscii("/srv/a b.obj\t\x7F"));
    EXPECT_FALSE(Utf8::isAscii("caf\xC3\xA9"));
    EXPECT_FALSE(Utf8::isAscii("\x80"));
}

TEST(Utf8, TheEnvironmentsLocaleReadsUtf8WhenItNamesOneThatExists)
{
    // LC_ALL, LC_CTYPE and LANG (null: unset).
    const struct { const char* all; const char* ctype; const char* lang; bool utf8; } cases[] = {
        {"C.UTF-8", nullptr, nullptr, true},
        {"C.utf8", "C", "C", true},
        {nullptr, nullptr, "C.UTF-8", true},
        {"", nullptr, "C.UTF-8", true},  // an empty variable counts as unset
        {"C", nullptr, "C.UTF-8", false},
        {"POSIX", nullptr, nullptr, false},
        {nullptr, "C", "C.UTF-8", false},
        {nullptr, nullptr, nullptr, false},
        {"xx_YY.UTF-8", nullptr, nullptr, false},  // not installed
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment;
        environment.assign("LC_ALL", c.all);
        environment.assign("LC_CTYPE", c.ctype);
        environment.assign("LANG", c.lang);
        EXPECT_EQ(Utf8::environmentLocaleIsUtf8(), c.utf8)
            << testing::PrintToString(c.all) << " " << testing::PrintToString(c.ctype) << " " << testing::PrintToString(c.lang);
    }
}
