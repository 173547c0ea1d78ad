#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

// The 64-bit FNV-1 hash: for each byte, multiply by the prime, then xor the
// byte in. Values hash as their raw bytes in memory order.
class Fnv1
{
public:
    static constexpr uint64_t sOffsetBasis = 0xcbf29ce484222325ull;
    static constexpr uint64_t sPrime = 0x100000001b3ull;

    // Continues hash over the bytes.
    static uint64_t hash(uint64_t hash, const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash * sPrime) ^ bytes[i];
        return hash;
    }
};

} // namespace vesk
