/*
 * Wraps vsnprintf and vsscanf with results reduced to success flags, and builds short numeric
 * texts. roundPlainFigures narrows the decimals of a fixed-point form until the whole part and the
 * decimals fit the figure count; roundToFigures formats a number with both %g and %e, strips the
 * %e mantissa of trailing zeros, compacts both exponents and keeps the shorter.
 */
#include "corvane/platform/core/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vesk {

namespace {

// "1.200e-04" as "1.2e-04", "1.000e-07" as "1e-07": as "%g" writes the
// figures of a number.
void dropMantissaZeros(char* text)
{
    char* exponent = std::strchr(text, 'e');
    const char* point = std::strchr(text, '.');
    if (!exponent || !point || point > exponent)
        return;
    char* end = exponent;
    // Trailing zeros are cut back to the last nonzero figure and then a bare point goes too;
    // moving the exponent with its NUL over the gap closes the text.
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    std::memmove(end, exponent, std::strlen(exponent) + 1);
}

} // namespace

bool StringFormat::format(char* buffer, unsigned size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    // vsnprintf returns the full length the text needs, so a count equal to or above size means it
    // was cut; a size of 0 always gives false.
    return written >= 0 && static_cast<unsigned>(written) < size;
}

std::string StringFormat::text(const char* format, ...)
{
    AutoBuffer<64, char> buffer;
    va_list arguments;
    va_start(arguments, format);
    formatArgs(buffer, format, arguments);
    va_end(arguments);
    return buffer.data;
}

bool StringFormat::scan(const char* text, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int converted = std::vsscanf(text, format, arguments);
    va_end(arguments);
    // vsscanf returns EOF, a negative count, when input ends before the first conversion, which
    // also gives false.
    return converted >= 1;
}

std::string StringFormat::roundPlainFigures(double number, unsigned digits)
{
    if (!std::isfinite(number))
        return std::string();
    // The decimals are what the whole part leaves of the figures; a carry
    // that lengthens the whole part (9.9996 to 10.000) takes one back.
    const auto wholeDigits = [](const char* text) { return std::strspn(text + (*text == '-'), "0123456789"); };
    char text[400];
    // With 4 digits, 9.9996 first prints as "10.000" at 3 decimals; its two whole digits leave
    // room for 2, so it prints again as "10.00", which fits.
    int decimals = static_cast<int>(digits) - 1;
    for (;;) {
        decimals = std::max(decimals, 0);
        if (!format(text, sizeof(text), "%.*f", decimals, number))
            return std::string();
        const int room = static_cast<int>(digits) - static_cast<int>(wholeDigits(text));
        // Decimals only shrink from pass to pass, and at 0 the loop ends, so a whole part longer
        // than the figures (12345.678 in 4 gives "12346") also stops it.
        if (decimals <= std::max(room, 0))
            break;
        decimals = room;
    }
    char* point = std::strchr(text, '.');
    if (!point)
        return text;
    char* end = text + std::strlen(text);
    // Stops two past the point, so one decimal always stays.
    while (end > point + 2 && end[-1] == '0')
        --end;
    *end = 0;
    return text;
}

void StringFormat::compactExponent(char* text)
{
    char* exponent = std::strchr(text, 'e');
    if (!exponent)
        return;
    const char* digits = exponent + 1;
    // For "1e-07" the write point moves past the minus to keep it, the zeros before the last digit
    // are skipped, and "1e-7" results; a '+' is simply dropped.
    if (*digits == '-')
        ++exponent;
    if (*digits == '+' || *digits == '-')
        ++digits;
    while (digits[0] == '0' && digits[1])
        ++digits;
    std::memmove(exponent + 1, digits, std::strlen(digits) + 1);
}

std::string StringFormat::roundToFigures(const char* text, unsigned figures)
{
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || *end != 0)
        return std::string();
    return roundToFigures(number, figures);
}

std::string StringFormat::roundToFigures(double number, unsigned figures)
{
    if (!std::isfinite(number))
        return std::string();
    // "%g" writes 0.00012 plain, a figure wider than 1.2e-4 once the
    // exponent is compacted: both forms are made and the shorter is kept.
    // As in "%g", no figures means one.
    const int decimals = figures > 1 ? static_cast<int>(figures) - 1 : 0;
    char plain[32];
    char exponent[32];
    if (!format(plain, sizeof(plain), "%.*g", decimals + 1, number) ||
        !format(exponent, sizeof(exponent), "%.*e", decimals, number))
        return std::string();
    compactExponent(plain);
    dropMantissaZeros(exponent);
    compactExponent(exponent);
    // Ties go to the plain form: 0.000123 in 2 figures is "0.00012" plain but the shorter "1.2e-4"
    // in exponent form.
    return std::strlen(exponent) < std::strlen(plain) ? exponent : plain;
}

} // namespace vesk
