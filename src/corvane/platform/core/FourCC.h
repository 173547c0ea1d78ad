#pragma once

#include <cstdint>

namespace vesk {

// A four-character code ("TEXR") as the unsigned 32-bit value that resource
// tags and field kinds compare by: the first character in the most
// significant byte. Multi-character literals would do the same with a
// compiler warning and implementation-defined values.
constexpr uint32_t fourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

} // namespace vesk
