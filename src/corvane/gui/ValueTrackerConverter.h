#pragma once

#include <cstdint>
#include <string>

#include "corvane/gui/ValueTracker.h"

namespace vesk {

// The conversion rules between each bindable type and text, int, float and
// bool, in one place: the typed converters only forward to these. Text is
// written with "%f" (a float of eight or more integer digits in exponent
// form), "%i", "%u" and "%0.6x" and read back with the same forms; a text
// that does not parse, or whose number the type cannot hold, is refused and
// the value left as it was.
class ValueTracker::Converter
{
public:
    // True when the text and its terminator fitted the buffer.
    static bool toString(const float& value, char* buffer, unsigned size);
    static bool toString(const int& value, char* buffer, unsigned size);
    static bool toString(const unsigned int& value, char* buffer, unsigned size);
    static bool toString(const unsigned char& value, char* buffer, unsigned size);
    static bool toString(const bool& value, char* buffer, unsigned size);
    static bool toString(const HexInt& value, char* buffer, unsigned size);
    static bool toString(const std::string& value, char* buffer, unsigned size);

    // True when the text was parsed and the value stored.
    static bool fromString(float& value, const char* text);
    static bool fromString(int& value, const char* text);
    static bool fromString(unsigned int& value, const char* text);
    static bool fromString(unsigned char& value, const char* text);
    static bool fromString(bool& value, const char* text);
    static bool fromString(HexInt& value, const char* text);
    static bool fromString(std::string& value, const char* text);

    static int toInt(const float& value);
    static int toInt(const int& value);
    static int toInt(const unsigned int& value);
    static int toInt(const unsigned char& value);
    static int toInt(const bool& value);
    static int toInt(const HexInt& value);
    static int toInt(const std::string& value);

    static void fromInt(float& value, int number);
    static void fromInt(int& value, int number);
    static void fromInt(unsigned int& value, int number);
    static void fromInt(unsigned char& value, int number);
    static void fromInt(bool& value, int number);
    static void fromInt(HexInt& value, int number);
    static void fromInt(std::string& value, int number);

    static float toFloat(const float& value);
    static float toFloat(const int& value);
    static float toFloat(const unsigned int& value);
    static float toFloat(const unsigned char& value);
    static float toFloat(const bool& value);
    static float toFloat(const HexInt& value);
    static float toFloat(const std::string& value);

    static void fromFloat(float& value, float number);
    static void fromFloat(int& value, float number);
    static void fromFloat(unsigned int& value, float number);
    static void fromFloat(unsigned char& value, float number);
    static void fromFloat(bool& value, float number);
    static void fromFloat(HexInt& value, float number);
    static void fromFloat(std::string& value, float number);

    static bool toBool(const float& value);
    static bool toBool(const int& value);
    static bool toBool(const unsigned int& value);
    static bool toBool(const unsigned char& value);
    static bool toBool(const bool& value);
    static bool toBool(const HexInt& value);
    static bool toBool(const std::string& value);

    static void fromBool(float& value, bool flag);
    static void fromBool(int& value, bool flag);
    static void fromBool(unsigned int& value, bool flag);
    static void fromBool(unsigned char& value, bool flag);
    static void fromBool(bool& value, bool flag);
    static void fromBool(HexInt& value, bool flag);
    static void fromBool(std::string& value, bool flag);

    // Whether two values count as the same for change detection; a float
    // that is not a number never equals anything.
    template <typename T>
    static bool same(const T& a, const T& b)
    {
        return a == b;
    }
    static bool same(const HexInt& a, const HexInt& b) { return a.value == b.value; }

private:
    // Truncation toward zero into I, saturated at I's limits; not-a-number
    // gives 0. Converting such floats directly is undefined.
    template <typename I>
    static I truncate(float number);
    // How integer texts are read: "%i" (a leading 0 is octal, 0x hex),
    // "%u" (decimal) and "%x" (hexadecimal).
    enum IntegerForm : uint32_t { INTEGER_FORM_ANY_BASE, INTEGER_FORM_DECIMAL, INTEGER_FORM_HEX };

    // Reads an integer into 64 bits, then refuses what lies outside
    // [minimum, maximum] instead of wrapping it.
    static bool scanInteger(const char* text, IntegerForm form, long long minimum, long long maximum,
                            long long& number);
    static bool scanFloat(const char* text, float& number);
};

} // namespace vesk
