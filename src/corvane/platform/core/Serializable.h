#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Field encodings of element types whose size varies: each value is a
// uint32 byte length followed by the bytes, without a terminator.
template <typename T>
class Serializable;

template <>
class Serializable<std::string>
{
public:
    // Total bytes of count values, in 64 bits so that no sum wraps.
    static uint64_t length(const std::string* values, uint32_t count);
    static uint64_t write(char* buffer, const std::string* values, uint32_t count);
    // Fills the strings in turn from at most `available` bytes; consumed
    // tells how many were used. False when the bytes ran out before count
    // strings were read; the strings read by then stay filled.
    static bool read(const char* buffer, uint32_t available, std::string* values, uint32_t count, uint32_t& consumed);
};

template <>
class Serializable<const char*>
{
public:
    static uint64_t length(const char* const* values, uint32_t count);
    static uint64_t write(char* buffer, const char* const* values, uint32_t count);
};

} // namespace vesk
