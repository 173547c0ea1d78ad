#pragma once

#include <cstdint>

namespace vesk {

// A HashTable key that is one 64-bit number, such as a hash the caller
// has already made of a larger record.
struct HashTableKeyInt
{
    uint64_t value;
};

} // namespace vesk
