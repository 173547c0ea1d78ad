/*
 * Converts each bindable variable type to and from text, int, float and bool. The per-type
 * functions share three helpers: truncate clamps a float into an integer type, scanInteger parses
 * in a chosen base and checks the range, and scanFloat refuses results that are not finite. Every
 * numeric parse writes the variable only after a successful scan, so a failed one leaves it
 * untouched. The string type reuses the int and float paths and reads as 0 when its text is not a
 * number.
 */
#include "corvane/gui/ValueTrackerConverter.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "corvane/platform/core/AutoBuffer.h"
#include "corvane/platform/core/StringFormat.h"

namespace vesk {

namespace {

// Texts the string type makes from numbers.
using NumberText = AutoBuffer<64, char>;

// A float holds every integer of up to seven digits exactly, but not every
// one of eight (16777217 is stored as 16777216): from there on "%f" would
// spell out digits nobody gave it, up to 39 of them, so such a float is
// written in exponent form with only the digits a float carries.
constexpr float sPlainFloatLimit = 1e7f;
// float has 24 digits, so the bound is 2^24 = 16777216, which lies above 1e7.
static_assert(sPlainFloatLimit < static_cast<float>(1L << std::numeric_limits<float>::digits),
              "every integer below the limit is a float exactly");

} // namespace

template <typename I>
I ValueTracker::Converter::truncate(float number)
{
    // A cast of NaN to an integer is undefined, so NaN becomes 0 instead.
    if (std::isnan(number))
        return 0;
    // The limits as floats round outwards (2^31 - 1 becomes 2^31), so the
    // comparisons hold every value that would not fit.
    if (number <= static_cast<float>(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    // For int, float(INT_MAX) is 2147483648, so that value and anything above it clamp; the
    // largest float below it, 2147483520, converts exactly.
    if (number >= static_cast<float>(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    // In range, the cast drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<I>(number);
}

template int ValueTracker::Converter::truncate<int>(float);
template int64_t ValueTracker::Converter::truncate<int64_t>(float);

bool ValueTracker::Converter::scanInteger(const char* text, IntegerForm form, long long minimum, long long maximum,
                                          long long& number)
{
    if (!text)
        return false;
    long long scanned = 0;
    bool read = false;
    if (form == INTEGER_FORM_HEX) {
        // Too many digits saturate at the largest value, which the range
        // check then refuses.
        unsigned long long hex = 0;
        read = StringFormat::scan(text, "%llx", &hex);
        scanned = hex > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(hex);
    } else if (form == INTEGER_FORM_DECIMAL) {
        read = StringFormat::scan(text, "%lld", &scanned);
    } else {
        // %lli takes the base from the prefix, as strtol with base 0 does: "0x1f" reads as 31 and
        // "010" as 8.
        read = StringFormat::scan(text, "%lli", &scanned);
    }
    // Out-of-range values fail rather than clamp, and number is written only on success.
    if (!read || scanned < minimum || scanned > maximum)
        return false;
    number = scanned;
    return true;
}

bool ValueTracker::Converter::scanFloat(const char* text, float& number)
{
    // "nan", "inf" and overflowing exponents parse, but no field can show or
    // use such a value.
    float scanned = 0.0f;
    if (!text || !StringFormat::scan(text, "%f", &scanned) || !std::isfinite(scanned))
        return false;
    number = scanned;
    return true;
}

// float

bool ValueTracker::Converter::toString(const float& value, char* buffer, unsigned size)
{
    // The negated test also sends NaN to "%f", because any comparison with NaN is false; 12345678
    // instead goes to "%.6g", which gives 1.23457e+07 before compactExponent.
    if (!(std::fabs(value) >= sPlainFloatLimit))
        return StringFormat::format(buffer, size, "%f", static_cast<double>(value));
    if (!StringFormat::format(buffer, size, "%.*g", std::numeric_limits<float>::digits10, static_cast<double>(value)))
        return false;
    StringFormat::compactExponent(buffer);
    return true;
}

bool ValueTracker::Converter::fromString(float& value, const char* text)
{
    return scanFloat(text, value);
}

int ValueTracker::Converter::toInt(const float& value)
{
    return truncate<int>(value);
}

void ValueTracker::Converter::fromInt(float& value, int number)
{
    value = static_cast<float>(number);
}

float ValueTracker::Converter::toFloat(const float& value)
{
    return value;
}

void ValueTracker::Converter::fromFloat(float& value, float number)
{
    value = number;
}

bool ValueTracker::Converter::toBool(const float& value)
{
    // Not-a-number compares unequal to 0, so it counts as true.
    return value != 0.0f;
}

void ValueTracker::Converter::fromBool(float& value, bool flag)
{
    value = flag ? 1.0f : 0.0f;
}

// int

bool ValueTracker::Converter::toString(const int& value, char* buffer, unsigned size)
{
    return StringFormat::format(buffer, size, "%i", value);
}

bool ValueTracker::Converter::fromString(int& value, const char* text)
{
    long long number = 0;
    // Any base within the int range: "-0x10" gives -16, and "3000000000" fails.
    if (!scanInteger(text, INTEGER_FORM_ANY_BASE, INT_MIN, INT_MAX, number))
        return false;
    value = static_cast<int>(number);
    return true;
}

int ValueTracker::Converter::toInt(const int& value)
{
    return value;
}

void ValueTracker::Converter::fromInt(int& value, int number)
{
    value = number;
}

float ValueTracker::Converter::toFloat(const int& value)
{
    return static_cast<float>(value);
}

void ValueTracker::Converter::fromFloat(int& value, float number)
{
    value = truncate<int>(number);
}

bool ValueTracker::Converter::toBool(const int& value)
{
    return value != 0;
}

void ValueTracker::Converter::fromBool(int& value, bool flag)
{
    value = flag ? 1 : 0;
}

// unsigned int

bool ValueTracker::Converter::toString(const unsigned int& value, char* buffer, unsigned size)
{
    return StringFormat::format(buffer, size, "%u", value);
}

bool ValueTracker::Converter::fromString(unsigned int& value, const char* text)
{
    long long number = 0;
    // Decimal only, from 0 to UINT_MAX, so "-1" fails instead of wrapping.
    if (!scanInteger(text, INTEGER_FORM_DECIMAL, 0, UINT_MAX, number))
        return false;
    value = static_cast<unsigned int>(number);
    return true;
}

int ValueTracker::Converter::toInt(const unsigned int& value)
{
    return static_cast<int>(value);
}

void ValueTracker::Converter::fromInt(unsigned int& value, int number)
{
    // Modular conversion: -1 becomes 4294967295.
    value = static_cast<unsigned int>(number);
}

float ValueTracker::Converter::toFloat(const unsigned int& value)
{
    return static_cast<float>(value);
}

void ValueTracker::Converter::fromFloat(unsigned int& value, float number)
{
    // Through 64 bits, so that -1 keeps its low 32 bits: 4294967295.
    value = static_cast<unsigned int>(static_cast<uint64_t>(truncate<int64_t>(number)));
}

bool ValueTracker::Converter::toBool(const unsigned int& value)
{
    return value != 0;
}

void ValueTracker::Converter::fromBool(unsigned int& value, bool flag)
{
    value = flag ? 1 : 0;
}

// unsigned char: no text form

bool ValueTracker::Converter::toString(const unsigned char&, char*, unsigned)
{
    // No text form; a bound byte is read and written only through its int, float and bool forms.
    return false;
}

bool ValueTracker::Converter::fromString(unsigned char&, const char*)
{
    return false;
}

int ValueTracker::Converter::toInt(const unsigned char& value)
{
    return value;
}

void ValueTracker::Converter::fromInt(unsigned char& value, int number)
{
    // Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
    value = static_cast<unsigned char>(number & 0xFF);
}

float ValueTracker::Converter::toFloat(const unsigned char& value)
{
    return static_cast<float>(value);
}

void ValueTracker::Converter::fromFloat(unsigned char& value, float number)
{
    // Truncated first, then masked: 257.9 becomes 257 and then 1.
    value = static_cast<unsigned char>(truncate<int>(number) & 0xFF);
}

bool ValueTracker::Converter::toBool(const unsigned char& value)
{
    return value != 0;
}

void ValueTracker::Converter::fromBool(unsigned char& value, bool flag)
{
    value = flag ? 1 : 0;
}

// bool

bool ValueTracker::Converter::toString(const bool& value, char* buffer, unsigned size)
{
    // One digit and a terminator need two bytes.
    if (size < 2)
        return false;
    buffer[0] = value ? '1' : '0';
    buffer[1] = 0;
    return true;
}

bool ValueTracker::Converter::fromString(bool& value, const char* text)
{
    long long number = 0;
    if (!scanInteger(text, INTEGER_FORM_ANY_BASE, INT_MIN, INT_MAX, number))
        return false;
    // Any nonzero integer is true; text that does not parse leaves the flag as it was.
    value = number != 0;
    return true;
}

int ValueTracker::Converter::toInt(const bool& value)
{
    return value ? 1 : 0;
}

void ValueTracker::Converter::fromInt(bool& value, int number)
{
    value = number != 0;
}

float ValueTracker::Converter::toFloat(const bool& value)
{
    return value ? 1.0f : 0.0f;
}

void ValueTracker::Converter::fromFloat(bool& value, float number)
{
    value = number != 0.0f;
}

bool ValueTracker::Converter::toBool(const bool& value)
{
    return value;
}

void ValueTracker::Converter::fromBool(bool& value, bool flag)
{
    value = flag;
}

// HexInt

bool ValueTracker::Converter::toString(const HexInt& value, char* buffer, unsigned size)
{
    // At least six digits, zero padded: 255 prints as 0000ff and -1 as ffffffff.
    return StringFormat::format(buffer, size, "%.6x", static_cast<unsigned int>(value.value));
}

bool ValueTracker::Converter::fromString(HexInt& value, const char* text)
{
    // Eight hex digits make 32 bits, kept as they are: ffffffff is -1.
    long long number = 0;
    if (!scanInteger(text, INTEGER_FORM_HEX, 0, UINT_MAX, number))
        return false;
    value.value = static_cast<int32_t>(static_cast<uint32_t>(number));
    return true;
}

int ValueTracker::Converter::toInt(const HexInt& value)
{
    return value.value;
}

void ValueTracker::Converter::fromInt(HexInt& value, int number)
{
    value.value = number;
}

float ValueTracker::Converter::toFloat(const HexInt& value)
{
    return static_cast<float>(value.value);
}

void ValueTracker::Converter::fromFloat(HexInt& value, float number)
{
    value.value = truncate<int>(number);
}

bool ValueTracker::Converter::toBool(const HexInt& value)
{
    return value.value != 0;
}

void ValueTracker::Converter::fromBool(HexInt& value, bool flag)
{
    value.value = flag ? 1 : 0;
}

// std::string

bool ValueTracker::Converter::toString(const std::string& value, char* buffer, unsigned size)
{
    // The text plus its terminator must fit, so size must exceed the length; the terminator is
    // copied along with the text.
    if (value.size() >= size)
        return false;
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return true;
}

bool ValueTracker::Converter::fromString(std::string& value, const char* text)
{
    value = text ? text : "";
    return true;
}

int ValueTracker::Converter::toInt(const std::string& value)
{
    int number = 0;
    // Read through the int path, so "0x10" gives 16, and text that is not an integer gives 0.
    return fromString(number, value.c_str()) ? number : 0;
}

void ValueTracker::Converter::fromInt(std::string& value, int number)
{
    // The widest "%f" of a float, a sign, 39 digits and ".000000", takes 47 characters plus the
    // terminator, which fits in NumberText's 64.
    NumberText text;
    StringFormat::format(text, "%i", number);
    value = text.data;
}

float ValueTracker::Converter::toFloat(const std::string& value)
{
    float number = 0.0f;
    // Text that is not a number, or a value that is not finite, reads as 0.
    return scanFloat(value.c_str(), number) ? number : 0.0f;
}

void ValueTracker::Converter::fromFloat(std::string& value, float number)
{
    NumberText text;
    // Always six decimals: 1.5 becomes "1.500000".
    StringFormat::format(text, "%f", static_cast<double>(number));
    value = text.data;
}

bool ValueTracker::Converter::toBool(const std::string& value)
{
    // True only for an integer other than 0: "2" is true and "abc" is false.
    return toInt(value) != 0;
}

void ValueTracker::Converter::fromBool(std::string& value, bool flag)
{
    value = flag ? "1" : "0";
}

} // namespace vesk
