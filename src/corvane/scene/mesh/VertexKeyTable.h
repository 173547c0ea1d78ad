#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk {

// Numbers distinct vertices by the bytes of their values: the first vertex
// with given bytes gets the next number and every later one with the same
// bytes gets that number again. A hash only finds the candidates; equal
// numbers always mean equal bytes, so two different vertices never merge,
// whatever the hash does. Open addressing keeps the work linear in the
// vertex count.
class VertexKeyTable
{
public:
    using HashFunction = uint64_t (*)(const uint8_t* bytes, size_t size);

    // The 64-bit FNV-1 hash: multiply, then xor each byte.
    static uint64_t fnv1(const uint8_t* bytes, size_t size);

    explicit VertexKeyTable(size_t keySize, HashFunction hash = fnv1);

    // The number of the first key equal to these keySize bytes, adding them as
    // the next number when they are new. Throws std::bad_alloc when the table
    // cannot grow; callers turn that into their own failure.
    uint32_t findOrAdd(const void* key);

    uint32_t getCount() const { return mCount; }
    const uint8_t* getKey(uint32_t number) const { return mKeys.data() + size_t(number) * mKeySize; }

private:
    static size_t homeSlot(uint64_t hash, size_t mask);
    void grow();
    size_t findSlot(const uint8_t* key, uint64_t hash) const;

    static constexpr uint32_t sEmpty = UINT32_MAX;

    size_t mKeySize;
    HashFunction mHash;
    uint32_t mCount = 0;
    std::vector<uint8_t> mKeys;
    std::vector<uint64_t> mHashes;
    std::vector<uint32_t> mSlots;
};

} // namespace vesk
