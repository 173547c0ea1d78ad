#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace vesk {

// The final mix of MurmurHash3: every bit of the input reaches the low
// bits that choose a slot.
inline uint64_t hashTableMix(uint64_t hash)
{
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 33);
}

// The default hash: every byte of the key, 32 bits at a time where it can.
template <typename K>
struct HashTableBytes
{
    uint64_t operator()(const K& key) const
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&key);
        uint64_t hash = 0x9e3779b97f4a7c15ull;
        size_t i = 0;
        for (; i + 4 <= sizeof(K); i += 4) {
            uint32_t word;
            std::memcpy(&word, bytes + i, 4);
            hash = (hash ^ word) * 0xff51afd7ed558ccdull;
        }
        for (; i < sizeof(K); ++i)
            hash = (hash ^ bytes[i]) * 0xff51afd7ed558ccdull;
        return hashTableMix(hash);
    }
};

// Maps keys to values, without removal. Keys are plain records compared
// byte for byte, and every field of the key takes part in its hash (Hash,
// by default every byte): a key whose first field repeats (one corner of a
// large fan, one position with many normals) still spreads over the table.
// Entries sit in one array of slots, found by linear probing, so a lookup
// walks neighbouring memory. The array starts at BUCKETS slots (a power of two) at the first add
// and doubles whenever it is half full, so a table costs nothing until it
// is used and stays proportional to its content. Running out of memory
// throws std::bad_alloc, which the readers catch at their entry.
template <typename V, typename K, size_t BUCKETS, typename Hash = HashTableBytes<K>>
class HashTable
{
    static_assert(std::is_trivially_copyable<K>::value && std::has_unique_object_representations<K>::value,
                  "keys are compared and hashed as bytes");
    static_assert(std::is_trivially_copyable<V>::value, "values are copied as bytes");
    static_assert(BUCKETS >= 2 && (BUCKETS & (BUCKETS - 1)) == 0, "the slot count is a power of two");

public:
    uint64_t size() const { return mCount; }

    // The value of the first entry added with this key, or null.
    const V* get(const K& key) const
    {
        if (!mSlots)
            return nullptr;
        for (uint64_t s = Hash()(key) & mMask;; s = (s + 1) & mMask) {
            const Slot& slot = mSlots[s];
            if (!slot.used)
                return nullptr;
            if (std::memcmp(&slot.key, &key, sizeof(K)) == 0)
                return &slot.value;
        }
    }

    // Adds the entry without looking for an equal key: it goes after every
    // equal one in its probe run, so get keeps answering with the first.
    void add(const V& value, const K& key)
    {
        if (2 * (mCount + 1) > mCapacity)
            grow();
        place(key, value);
        ++mCount;
    }

    // The value of the first entry with this key; when there is none, the
    // entry (key, value) is added and inserted is set. One probe run for
    // both, where get and add would walk it twice.
    const V& findOrAdd(const K& key, const V& value, bool& inserted)
    {
        if (2 * (mCount + 1) > mCapacity)
            grow();
        uint64_t s = Hash()(key) & mMask;
        for (; mSlots[s].used; s = (s + 1) & mMask)
            if (std::memcmp(&mSlots[s].key, &key, sizeof(K)) == 0) {
                inserted = false;
                return mSlots[s].value;
            }
        Slot& slot = mSlots[s];
        std::memcpy(&slot.key, &key, sizeof(K));
        slot.value = value;
        slot.used = true;
        ++mCount;
        inserted = true;
        return slot.value;
    }

    // Every entry, in no particular order.
    template <typename F>
    void forEach(F&& visit) const
    {
        for (uint64_t s = 0; s < mCapacity; ++s)
            if (mSlots[s].used)
                visit(mSlots[s].key, mSlots[s].value);
    }

    void clear()
    {
        mSlots.reset();
        mCapacity = 0;
        mMask = 0;
        mCount = 0;
    }

private:
    struct Slot
    {
        K key;
        V value;
        bool used;
    };

    void place(const K& key, const V& value)
    {
        uint64_t s = Hash()(key) & mMask;
        while (mSlots[s].used)
            s = (s + 1) & mMask;
        Slot& slot = mSlots[s];
        std::memcpy(&slot.key, &key, sizeof(K));
        slot.value = value;
        slot.used = true;
    }

    void grow()
    {
        const uint64_t capacity = mCapacity == 0 ? BUCKETS : 2 * mCapacity;
        std::unique_ptr<Slot[]> old(mSlots.release());
        const uint64_t oldCapacity = mCapacity;
        mSlots.reset(new Slot[capacity]());
        mCapacity = capacity;
        mMask = capacity - 1;
        // From the start of a probe run, so equal keys keep their order.
        uint64_t start = 0;
        while (start < oldCapacity && old[start].used)
            ++start;
        for (uint64_t i = 1; i <= oldCapacity; ++i) {
            const Slot& slot = old[(start + i) % oldCapacity];
            if (slot.used)
                place(slot.key, slot.value);
        }
    }

    std::unique_ptr<Slot[]> mSlots;
    uint64_t mCapacity = 0;
    uint64_t mMask = 0;
    uint64_t mCount = 0;
};

} // namespace vesk
