/*
 * Encodes arrays of std::string or C strings as each value's uint32 byte length followed by its
 * bytes, and decodes strings back. length totals the encoding in 64 bits so that a caller can
 * refuse a field past 32 bits before calling write, which relies on that check and returns the
 * bytes it wrote. read walks the buffer value by value, checking each length against the bytes
 * left.
 */
#include "corvane/platform/core/Serializable.h"

#include <cstring>

namespace vesk {

namespace {

constexpr uint64_t kLengthBytes = sizeof(uint32_t);

// 64-bit, so that the total of an oversized field shows as such.
uint64_t byteLength(const std::string& value)
{
    return value.size();
}

uint64_t byteLength(const char* value)
{
    return std::strlen(value);
}

const char* bytesOf(const std::string& value)
{
    return value.data();
}

const char* bytesOf(const char* value)
{
    return value;
}

template <typename T>
uint64_t totalLength(const T* values, uint32_t count)
{
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
        total += kLengthBytes + byteLength(values[i]);
    return total;
}

template <typename T>
uint64_t writeAll(char* buffer, const T* values, uint32_t count)
{
    uint64_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The caller has checked that the whole field fits 32 bits.
        const uint32_t size = static_cast<uint32_t>(byteLength(values[i]));
        std::memcpy(buffer + at, &size, kLengthBytes);
        if (size != 0)
            std::memcpy(buffer + at + kLengthBytes, bytesOf(values[i]), size);
        // Each value takes four bytes plus its length: "ab" takes 6.
        at += kLengthBytes + size;
    }
    return at;
}

} // namespace

uint64_t Serializable<std::string>::length(const std::string* values, uint32_t count)
{
    return totalLength(values, count);
}

uint64_t Serializable<std::string>::write(char* buffer, const std::string* values, uint32_t count)
{
    return writeAll(buffer, values, count);
}

bool Serializable<std::string>::read(const char* buffer, uint32_t available, std::string* values, uint32_t count,
                                     uint32_t& consumed)
{
    consumed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        // consumed never passes available, as each step is checked before it is added, so this
        // subtraction cannot wrap; with 3 bytes left no length fits and the read fails.
        if (available - consumed < kLengthBytes)
            return false;
        std::memcpy(&size, buffer + consumed, kLengthBytes);
        // Comparing the claimed size with what remains, rather than adding it to consumed, keeps a
        // huge claim such as 0xFFFFFFFF from wrapping past the check.
        if (available - consumed - kLengthBytes < size)
            return false;
        values[i].assign(buffer + consumed + kLengthBytes, size);
        consumed += static_cast<uint32_t>(kLengthBytes) + size;
    }
    return true;
}

uint64_t Serializable<const char*>::length(const char* const* values, uint32_t count)
{
    return totalLength(values, count);
}

uint64_t Serializable<const char*>::write(char* buffer, const char* const* values, uint32_t count)
{
    return writeAll(buffer, values, count);
}

} // namespace vesk
