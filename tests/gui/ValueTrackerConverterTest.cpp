/*
 * Checks the ValueTracker Converter for each supported type: writing a value as text into a buffer
 * of a given size, reading text back with refused input leaving the variable unchanged, converting
 * between types through toInt, toFloat, toBool and their from counterparts, and comparing with
 * same. Floats, ints, unsigned ints, bytes, bools, HexInt and std::string are covered, with the
 * limits, bases and NaN handling each one keeps.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "corvane/gui/ValueTrackerConverter.h"

using Converter = vesk::ValueTracker::Converter;
using HexInt = vesk::ValueTracker::HexInt;

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

// One case of reading text: the input, whether it is accepted, and the value expected afterwards.
template <typename T>
struct TextCase {
    const char* text;
    bool parsed;
    T value; // the value afterwards; the start value when refused
};

// Every text is read into a variable holding `start`.
template <typename T>
void expectTexts(T start, std::initializer_list<TextCase<T>> cases)
{
    for (const TextCase<T>& entry : cases) {
        // Each case starts from the same value, so a refused text must leave exactly that value.
        T value = start;
        EXPECT_EQ(Converter::fromString(value, entry.text), entry.parsed) << entry.text;
        // The comparison goes through Converter::same, the tracker's own test for a changed value.
        EXPECT_TRUE(Converter::same(value, entry.value)) << entry.text;
    }
}

template <typename T>
std::string text(const T& value, unsigned size = 64)
{
    // The buffer is pre-filled and may be larger than the size passed, so a refusal is seen as a
    // false return regardless of what the buffer holds.
    char buffer[64] = "untouched";
    return Converter::toString(value, buffer, size) ? std::string(buffer) : std::string("(refused)");
}

} // namespace

TEST(ValueTrackerConverter, FloatsReadAndWriteFiniteTextOnly)
{
    // "1.500000" has eight characters and needs a ninth for the terminator, so a size of 8 is
    // refused.
    EXPECT_EQ(text(1.5f), "1.500000");
    EXPECT_EQ(text(1.5f, 8), "(refused)");
    // Past seven integer digits only the digits a float carries, and the
    // text reads back as the same float where those digits are all it has.
    EXPECT_EQ(text(9999999.0f), "9999999.000000");
    EXPECT_EQ(text(1e7f), "1e7");
    EXPECT_EQ(text(-1e30f), "-1e30");
    EXPECT_EQ(text(std::numeric_limits<float>::infinity()), "inf");
    // "1e30" needs five bytes with its terminator, one more than the four given.
    EXPECT_EQ(text(1e30f, 4), "(refused)");
    for (const float large : {1e7f, 1e30f, -1e30f, 1.5e38f}) {
        float read = 0.0f;
        EXPECT_TRUE(Converter::fromString(read, text(large).c_str())) << large;
        EXPECT_EQ(read, large);
    }
    // An exponent and leading space are accepted, while NaN, infinity and a value past float
    // range, such as 1e39, are refused.
    expectTexts<float>(7.0f, {{"1e3", true, 1000.0f},
                              {" -2.25", true, -2.25f},
                              {"abc", false, 7.0f},
                              {"", false, 7.0f},
                              {"nan", false, 7.0f},
                              {"inf", false, 7.0f},
                              {"-infinity", false, 7.0f},
                              {"1e39", false, 7.0f}});
    const struct {
        float value;
        int truncated;
        bool flag;
    } numbers[] = {{2.9f, 2, true},   {-2.9f, -2, true},       {0.0f, 0, false},
                   {NaN, 0, true},    {1e10f, INT_MAX, true},  {-1e10f, INT_MIN, true}};
    for (const auto& entry : numbers) {
        EXPECT_EQ(Converter::toInt(entry.value), entry.truncated) << entry.value;
        EXPECT_EQ(Converter::toBool(entry.value), entry.flag) << entry.value;
    }
    // Not-a-number never equals itself: a tracker always reports it changed.
    EXPECT_FALSE(Converter::same(NaN, NaN));
}

TEST(ValueTrackerConverter, IntegersReadAnyBaseAndRefuseWhatTheirTypeCannotHold)
{
    EXPECT_EQ(text(-42), "-42");
    // The base follows the prefix: "012" reads as octal 10 and "0x10" as 16; "2147483648", one
    // more than INT_MAX, is refused.
    expectTexts<int>(7, {{"12", true, 12},
                         {"012", true, 10},
                         {"0x10", true, 16},
                         {"-2147483648", true, INT_MIN},
                         {"2147483648", false, 7},
                         {"99999999999", false, 7},
                         {"999999999999999999999999", false, 7},
                         {"x", false, 7}});
    expectTexts<unsigned int>(7u, {{"4294967295", true, 4294967295u},
                                   {"4294967296", false, 7u},
                                   {"-1", false, 7u},
                                   {"010", true, 10u}});

    // Each float goes to the wider integer first, saturating there, and then keeps its low bits:
    // 300.5 gives 300, whose low byte is 300 - 256 = 44, and -1e20 saturates at -2^63, whose low
    // 32 bits are all zero.
    const struct {
        float number;
        int asInt;
        unsigned int asUnsigned;
        unsigned char asByte;
    } floats[] = {
        {2.9f, 2, 2u, 2},
        {-1.0f, -1, 4294967295u, 255},
        {-2.9f, -2, 4294967294u, 254},
        {300.5f, 300, 300u, 44},
        {NaN, 0, 0u, 0},
        {1e10f, INT_MAX, 1410065408u, 255},   // 10^10 fits 64 bits: its low 32 kept
        {1e20f, INT_MAX, 4294967295u, 255},   // saturated at 2^63 - 1 first
        {-1e20f, INT_MIN, 0u, 0},
    };
    for (const auto& entry : floats) {
        int asInt = 0;
        unsigned int asUnsigned = 0;
        unsigned char asByte = 0;
        Converter::fromFloat(asInt, entry.number);
        Converter::fromFloat(asUnsigned, entry.number);
        Converter::fromFloat(asByte, entry.number);
        EXPECT_EQ(asInt, entry.asInt) << entry.number;
        EXPECT_EQ(asUnsigned, entry.asUnsigned) << entry.number;
        EXPECT_EQ(asByte, entry.asByte) << entry.number;
    }
    // toInt keeps the bits of an unsigned value, so its maximum reads as -1.
    EXPECT_EQ(Converter::toInt(4294967295u), -1);
    unsigned char byte = 0;
    // fromInt keeps the low byte of 300, giving 44, and toInt reads that byte back as 44.
    Converter::fromInt(byte, 300);
    EXPECT_EQ(byte, 44);
    EXPECT_EQ(Converter::toInt(byte), 44);
}

TEST(ValueTrackerConverter, BytesHaveNoTextForm)
{
    unsigned char byte = 9;
    // A byte refuses both writing and reading text, and a refused read leaves its value at 9.
    EXPECT_EQ(text(byte), "(refused)");
    EXPECT_FALSE(Converter::fromString(byte, "12"));
    EXPECT_EQ(byte, 9);
}

TEST(ValueTrackerConverter, BoolsShowOneOrZeroAndReadAnyInteger)
{
    EXPECT_EQ(text(true), "1");
    EXPECT_EQ(text(false), "0");
    // "1" needs two bytes with its terminator, so a size of 1 is refused.
    EXPECT_EQ(text(true, 2), "1");
    EXPECT_EQ(text(true, 1), "(refused)");
    // Any integer text reads as its truth: zero, even written "00", is false, and any other
    // number, -1 included, is true.
    expectTexts<bool>(true, {{"0", true, false}, {"00", true, false}, {"x", false, true}});
    expectTexts<bool>(false, {{"2", true, true}, {"-1", true, true}, {"", false, false}});
    bool flag = false;
    // From a float, NaN counts as true.
    Converter::fromFloat(flag, NaN);
    EXPECT_TRUE(flag);
    Converter::fromFloat(flag, 0.0f);
    EXPECT_FALSE(flag);
    Converter::fromFloat(flag, 2.9f);
    EXPECT_TRUE(flag);
}

TEST(ValueTrackerConverter, HexIntsShowSixDigitsAndReadThirtyTwoBits)
{
    // The text is zero-padded to six hex digits, grows when the value needs more, and shows -1 as
    // its 32 bits.
    EXPECT_EQ(text(HexInt{255}), "0000ff");
    EXPECT_EQ(text(HexInt{0x1234567}), "1234567");
    EXPECT_EQ(text(HexInt{-1}), "ffffffff");
    // "100000000" needs 33 bits and is refused.
    expectTexts<HexInt>(HexInt{7}, {{"ff", true, HexInt{255}},
                                    {"1000000", true, HexInt{16777216}},
                                    {"ffffffff", true, HexInt{-1}},
                                    {"100000000", false, HexInt{7}},
                                    {"zz", false, HexInt{7}}});
    HexInt hex;
    Converter::fromFloat(hex, -2.5f);
    // fromFloat truncates toward zero, so -2.5 becomes -2.
    EXPECT_EQ(hex.value, -2);
}

TEST(ValueTrackerConverter, StringsConvertTheirTextToNumbers)
{
    EXPECT_EQ(text(std::string("abc")), "abc");
    // "abc" needs four bytes with its terminator.
    EXPECT_EQ(text(std::string("abc"), 4), "abc");
    EXPECT_EQ(text(std::string("abc"), 3), "(refused)");
    const struct {
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    } cases[] = {
        {"1.5abc", 1, 1.5f, true}, {"abc", 0, 0.0f, false},  {"012", 10, 12.0f, true},
        {"nan", 0, 0.0f, false},   {"99999999999", 0, 1e11f, false}, {"0", 0, 0.0f, false},
    };
    for (const auto& entry : cases) {
        const std::string value = entry.text;
        EXPECT_EQ(Converter::toInt(value), entry.asInt) << entry.text;
        EXPECT_EQ(Converter::toFloat(value), entry.asFloat) << entry.text;
        EXPECT_EQ(Converter::toBool(value), entry.asBool) << entry.text;
    }
    std::string value;
    // The from functions write the same text forms toString gives for ints, floats and bools.
    Converter::fromInt(value, -5);
    EXPECT_EQ(value, "-5");
    Converter::fromFloat(value, 0.5f);
    EXPECT_EQ(value, "0.500000");
    Converter::fromBool(value, true);
    EXPECT_EQ(value, "1");
    // A string accepts any text as its value.
    EXPECT_TRUE(Converter::fromString(value, "any text"));
    EXPECT_EQ(value, "any text");
}
