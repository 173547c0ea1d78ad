#include "corvane/scene/mesh/VertexKeyTable.h"

#include <cstring>

#include "corvane/platform/core/Fnv1.h"

namespace vesk {

uint64_t VertexKeyTable::fnv1(const uint8_t* bytes, size_t size)
{
    return Fnv1::hash(Fnv1::sOffsetBasis, bytes, size);
}

VertexKeyTable::VertexKeyTable(size_t keySize, HashFunction hash) : mKeySize(keySize), mHash(hash)
{
    mSlots.assign(64, sEmpty);
}

uint32_t VertexKeyTable::findOrAdd(const void* key)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(key);
    const uint64_t hash = mHash(bytes, mKeySize);
    size_t slot = findSlot(bytes, hash);
    if (mSlots[slot] != sEmpty)
        return mSlots[slot];
    // Kept at most half full, so probe runs stay short.
    if (size_t(mCount + 1) * 2 > mSlots.size()) {
        grow();
        slot = findSlot(bytes, hash);
    }
    mKeys.insert(mKeys.end(), bytes, bytes + mKeySize);
    mHashes.push_back(hash);
    mSlots[slot] = mCount;
    return mCount++;
}

// The high bits mix better than the low ones for hashes that end in a
// multiply-then-xor of the last byte.
size_t VertexKeyTable::homeSlot(uint64_t hash, size_t mask)
{
    return size_t(hash ^ (hash >> 29) ^ (hash >> 47)) & mask;
}

size_t VertexKeyTable::findSlot(const uint8_t* key, uint64_t hash) const
{
    const size_t mask = mSlots.size() - 1;
    size_t slot = homeSlot(hash, mask);
    while (mSlots[slot] != sEmpty) {
        const uint32_t number = mSlots[slot];
        // Keys of no bytes (vertices without channels) are all equal, and
        // their storage may be null, which memcmp must not see.
        if (mHashes[number] == hash && (mKeySize == 0 || std::memcmp(getKey(number), key, mKeySize) == 0))
            return slot;
        slot = (slot + 1) & mask;
    }
    return slot;
}

void VertexKeyTable::grow()
{
    std::vector<uint32_t> slots(mSlots.size() * 2, sEmpty);
    const size_t mask = slots.size() - 1;
    for (uint32_t number = 0; number < mCount; ++number) {
        const uint64_t hash = mHashes[number];
        size_t slot = homeSlot(hash, mask);
        while (slots[slot] != sEmpty)
            slot = (slot + 1) & mask;
        slots[slot] = number;
    }
    mSlots.swap(slots);
}

} // namespace vesk
