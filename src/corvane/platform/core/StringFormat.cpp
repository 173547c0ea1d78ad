#include "corvane/platform/core/StringFormat.h"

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

} // namespace vesk
