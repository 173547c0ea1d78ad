/*
 * Tests StringFormat's printf-style formatting into a fixed buffer, into a growing AutoBuffer and
 * into std::string, its scan over sscanf-style formats, and two ways of rounding a number to a few
 * figures for display. The fixed buffer reports false when the text is cut. The AutoBuffer starts
 * with its 64 inline chars and grows until the text and its terminator fit. Both rounding
 * functions return an empty string for input without a finite value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "corvane/platform/core/StringFormat.h"

using vesk::AutoBuffer;
using vesk::StringFormat;

TEST(StringFormat, FixedBufferReportsCutText)
{
    // Four chars hold three characters and the terminator, so abcd is cut to abc and reported as
    // false, while 123 just fits.
    char buffer[4];
    EXPECT_FALSE(StringFormat::format(buffer, sizeof(buffer), "%s", "abcd"));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(StringFormat::format(buffer, sizeof(buffer), "%d", 123));
    EXPECT_STREQ(buffer, "123");
}

TEST(StringFormat, AutoBufferGrowsByFourUntilTheTextFits)
{
    // Capacity grows by four from the 64 inline chars until the text and its terminator fit. 64
    // characters need 65, so the capacity becomes 256; 5000 need 5001, past 4096, so it becomes
    // 16384.
    const struct { size_t length; uint32_t capacity; bool inlineStorage; } cases[] = {
        {0, 64, true}, {63, 64, true}, {64, 256, false}, {255, 256, false}, {256, 1024, false}, {5000, 16384, false},
    };
    for (const auto& c : cases) {
        AutoBuffer<64, char> buffer;
        const std::string text(c.length, 'q');
        EXPECT_TRUE(StringFormat::format(buffer, "%s", text.c_str()));
        EXPECT_EQ(buffer.size, c.capacity) << c.length;
        EXPECT_EQ(buffer.isInline(), c.inlineStorage) << c.length;
        EXPECT_EQ(std::string(buffer.data), text);
    }
}

TEST(StringFormat, GrownBufferReturnsInlineOnTheNextCall)
{
    AutoBuffer<64, char> buffer;
    StringFormat::format(buffer, "%s", std::string(100, 'a').c_str());
    EXPECT_FALSE(buffer.isInline());
    // Each call starts again from the inline storage, so a short text uses it again after a long
    // one.
    StringFormat::format(buffer, "%s", "short");
    EXPECT_TRUE(buffer.isInline());
    EXPECT_STREQ(buffer.data, "short");
}

TEST(StringFormat, ScanReportsWhetherAnythingMatched)
{
    int a = 0;
    float b = 0;
    EXPECT_TRUE(StringFormat::scan("12 3.5", "%d %f", &a, &b));
    EXPECT_EQ(a, 12);
    EXPECT_FLOAT_EQ(b, 3.5f);
    // In 7 x only %d matches, which is enough for true. An empty input, or one where the first
    // conversion fails, matches nothing.
    EXPECT_TRUE(StringFormat::scan("7 x", "%d %f", &a, &b));
    EXPECT_FALSE(StringFormat::scan("x", "%d", &a));
    EXPECT_FALSE(StringFormat::scan("", "%d", &a));
}

// A number shown in a few figures is rounded, never cut: it reads as the
// nearest number of those figures, a carry into a longer whole part
// included. The whole part always shows whole.
TEST(StringFormat, RoundPlainFiguresRoundsAndNeverCuts)
{
    // As the cases read, 9.9996 in four figures has one whole figure and so three decimals;
    // rounding carries it to 10.000, and its two whole figures leave 10.00, shown as 10.0 with the
    // spare zeros dropped. A leading 0 counts as a figure, so 0.4856 gives 0.486.
    const struct { double in; unsigned digits; const char* out; } cases[] = {
        {0.009982888, 4, "0.01"}, {-161.594, 4, "-161.6"}, {0.4856, 4, "0.486"}, {9.9996, 4, "10.0"},
        {99.996, 4, "100.0"}, {999.96, 4, "1000"}, {-9.9996, 4, "-10.0"}, {3.14159, 3, "3.14"},
        {12345.678, 3, "12346"}, {100.0, 4, "100.0"}, {-0.5, 6, "-0.5"}, {42.0, 1, "42"}, {0.0, 2, "0.0"},
        {1.5, 5, "1.5"}, {0.0004, 4, "0.0"}, {0.0006, 4, "0.001"}, {-0.0, 4, "-0.0"}, {0.123456, 4, "0.123"},
        {2.0, 0, "2"}, {1e300, 4, nullptr}, {std::nan(""), 3, ""}, {-INFINITY, 3, ""},
    };
    for (const auto& c : cases) {
        const std::string text = StringFormat::roundPlainFigures(c.in, c.digits);
        // 1e300 in plain figures is a 1 and 300 zeros, 301 characters, too long to list.
        if (!c.out) {
            EXPECT_EQ(text.substr(0, 4), "1000") << c.in;
            EXPECT_EQ(text.size(), 301u) << c.in;
            continue;
        }
        EXPECT_EQ(text, c.out) << c.in << " " << c.digits;
    }
}

TEST(StringFormat, TextHoldsTheWholeFormattedText)
{
    const std::string base(300, 'm');
    EXPECT_EQ(StringFormat::text("%s (%i)", base.c_str(), 12), base + " (12)");
    EXPECT_EQ(StringFormat::text("NewMat%02i", 7), "NewMat07");
    EXPECT_EQ(StringFormat::text("%s", ""), "");
}

// A number rounded for a narrow box keeps its magnitude: the exponent stays,
// without the sign and zeros that say nothing, and shows wherever it is the
// shorter form (plain on a tie). Only a whole, finite decimal number has a
// rounded form.
TEST(StringFormat, RoundToFiguresKeepsTheExponent)
{
    // The shorter form wins: 9999999 in six figures rounds to 1.00000e7, shown as 1e7 rather than
    // 10000000. 0.0012 and 1.2e-3 are both six characters, so the plain form is kept, while
    // 0.00012 gives way to the shorter 1.2e-4.
    const struct { const char* in; unsigned figures; const char* out; } cases[] = {
        {"16777216", 2, "1.7e7"}, {"1.67772e7", 3, "1.68e7"}, {"9999999", 6, "1e7"}, {"-9999999", 1, "-1e7"},
        {"-2147483648", 2, "-2.1e9"}, {"4294967295", 1, "4e9"}, {"3.40282e38", 1, "3e38"},
        {"-1.2345e-8", 3, "-1.23e-8"}, {"0.000012", 2, "1.2e-5"}, {"123.4", 3, "123"}, {"1234.", 6, "1234"},
        {"0.123", 2, "0.12"}, {"-0.0", 4, "-0"}, {"1e100", 1, "1e100"},
        {"0.000123456", 2, "1.2e-4"}, {"0.000123456", 6, "1.23456e-4"}, {"-0.0005", 3, "-5e-4"},
        {"0.00012", 6, "1.2e-4"}, {"0.0012", 2, "0.0012"}, {"-0.00099951", 3, "-1e-3"},
        {"1.4013e-45", 6, "1.4013e-45"}, {"100000", 6, "1e5"}, {"120000", 2, "1.2e5"}, {"0.5", 0, "0.5"},
        {"", 3, ""}, {"c08040", 3, ""}, {"12abc", 3, ""}, {"1e999", 3, ""}, {"nan", 3, ""}, {"-inf", 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringFormat::roundToFigures(c.in, c.figures), c.out) << c.in << " " << c.figures;
}
