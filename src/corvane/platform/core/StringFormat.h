#pragma once

#include "corvane/platform/core/AutoBuffer.h"
#include "corvane/platform/core/PrintfFormat.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vesk {

// printf-style formatting into fixed buffers or into an AutoBuffer that grows
// until the text fits; sscanf-style scanning; shortening of numeric texts.
class StringFormat
{
public:
    // True when the whole text fitted; otherwise the buffer holds its start.
    static bool format(char* buffer, unsigned size, const char* format, ...) VESK_PRINTF_FORMAT(3, 4);

    template <uint32_t N>
    static bool format(AutoBuffer<N, char>& buffer, const char* format, ...) VESK_PRINTF_FORMAT(2, 3);

    // Capacity runs N, 4N, 16N, ... until the text fits. A formatter error
    // ends the growth with an empty text and false.
    template <uint32_t N>
    static bool formatArgs(AutoBuffer<N, char>& buffer, const char* format, va_list arguments)
        VESK_PRINTF_FORMAT(2, 0);

    // The whole formatted text, however long; empty after a formatter error.
    static std::string text(const char* format, ...) VESK_PRINTF_FORMAT(1, 2);

    // True when at least one item was converted.
    static bool scan(const char* text, const char* format, ...) VESK_SCANF_FORMAT(2, 3);

    // The number as a plain decimal rounded to `digits` figures, the zero
    // before the point of a number below one counted and the whole part
    // never cut, for display: 0.4856 in 4 is "0.486", -161.594 "-161.6",
    // 9.9996 "10.0", 12345.678 "12346". Trailing zeros go but one digit
    // after the point stays where the figures leave room for it. Empty when
    // the number is not finite.
    static std::string roundPlainFigures(double number, unsigned digits);

    // "1e+07" as "1e7": the sign and the leading zeros of an exponent say
    // nothing and take room in a narrow box.
    static void compactExponent(char* text);

    // The decimal number that the whole text spells, rounded to `figures`
    // significant figures in the shorter of plain and exponent form (plain
    // on a tie), trailing zeros dropped as "%g" drops them, its exponent
    // compacted: 16777216 in 2 figures is "1.7e7", 0.000123 is "1.2e-4".
    // Empty for a text that is not one finite decimal number.
    static std::string roundToFigures(const char* text, unsigned figures);
    // The same for a number; empty when it is not finite.
    static std::string roundToFigures(double number, unsigned figures);
};

template <uint32_t N>
bool StringFormat::format(AutoBuffer<N, char>& buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const bool fitted = formatArgs(buffer, format, arguments);
    va_end(arguments);
    return fitted;
}

template <uint32_t N>
bool StringFormat::formatArgs(AutoBuffer<N, char>& buffer, const char* format, va_list arguments)
{
    buffer.resize(N, false);
    for (;;) {
        va_list copy;
        va_copy(copy, arguments);
        const int written = std::vsnprintf(buffer.data, buffer.size, format, copy);
        va_end(copy);
        if (written < 0) {
            buffer.data[0] = 0;
            return false;
        }
        if (static_cast<uint32_t>(written) < buffer.size)
            return true;
        if (buffer.size > UINT32_MAX / 4 || !buffer.resize(buffer.size * 4, false)) {
            buffer.data[0] = 0;
            return false;
        }
    }
}

} // namespace vesk
