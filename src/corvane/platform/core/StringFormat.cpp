#include "corvane/platform/core/StringFormat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vesk {

bool StringFormat::format(char* buffer, unsigned size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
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
    return converted >= 1;
}

void StringFormat::clipSignificantFigures(char* text, unsigned digits)
{
    if (text[std::strspn(text, "0123456789-.")] != 0)
        return;

    unsigned count = 0;
    char* point = nullptr;
    for (char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9')
            ++count;
        else if (*c == '.')
            point = c;
        // Digits before the point are never cut, so the cut can fall on the point.
        if (point && count > digits) {
            *c = 0;
            break;
        }
    }
    if (!point)
        return;

    // Trailing zeros go, but one digit stays after the point.
    char* end = text + std::strlen(text);
    char* keepUntil = point + 2;
    if (keepUntil >= end)
        return;
    while (end > keepUntil && end[-1] == '0')
        --end;
    *end = 0;
}

void StringFormat::compactExponent(char* text)
{
    char* exponent = std::strchr(text, 'e');
    if (!exponent)
        return;
    const char* digits = exponent + 1;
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
    if (end == text || *end != 0 || !std::isfinite(number))
        return std::string();
    char rounded[32];
    if (!format(rounded, sizeof(rounded), "%.*g", static_cast<int>(figures), number))
        return std::string();
    compactExponent(rounded);
    return rounded;
}

} // namespace vesk
