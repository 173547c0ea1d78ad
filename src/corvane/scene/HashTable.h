#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "corvane/scene/BlockArray.h"

namespace vesk {

// Maps keys to values, without removal. Keys are plain records compared
// byte for byte, and every byte of the key takes part in its hash: a key
// whose first field repeats (one corner of a large fan, one position with
// many normals) still spreads over the buckets. Entries live in blocks of
// BLOCK and never move; the buckets start at BUCKETS (a power of two) at the
// first add and double whenever the entries outnumber them, so a table
// costs nothing until it is used and stays proportional to its content.
// Running out of memory throws std::bad_alloc, which the readers catch.
template <typename V, typename K, size_t BUCKETS, size_t BLOCK>
class HashTable
{
    static_assert(std::is_trivially_copyable<K>::value && std::has_unique_object_representations<K>::value,
                  "keys are compared and hashed as bytes");
    static_assert(BUCKETS != 0 && (BUCKETS & (BUCKETS - 1)) == 0, "the bucket count is a power of two");

public:
    struct Entry
    {
        K key;
        V value;
        uint64_t next;
    };

    uint64_t size() const { return mEntries.size(); }

    // The value of the first entry added with this key, or null.
    const V* get(const K& key) const
    {
        if (!mHeads)
            return nullptr;
        // Chains run from the newest entry to the oldest.
        const V* found = nullptr;
        for (uint64_t e = mHeads[hashOf(key) & mMask]; e != sNone; e = mEntries[e].next) {
            const Entry& entry = mEntries[e];
            if (std::memcmp(&entry.key, &key, sizeof(K)) == 0)
                found = &entry.value;
        }
        return found;
    }

    // Appends the entry without looking for an equal key: get keeps
    // answering with the first one.
    void add(const V& value, const K& key)
    {
        if (mEntries.size() >= mBucketCount)
            grow();
        Entry entry;
        std::memset(&entry, 0, sizeof(entry));
        entry.key = key;
        entry.value = value;
        const uint64_t index = mEntries.size();
        mEntries.push_back(entry);
        link(index);
    }

    // Every entry in the order added.
    template <typename F>
    void forEach(F&& visit) const
    {
        for (uint64_t e = 0; e < mEntries.size(); ++e)
            visit(mEntries[e].key, mEntries[e].value);
    }

    void clear()
    {
        mEntries.clear();
        mHeads.reset();
        mBucketCount = 0;
        mMask = 0;
    }

    // Every byte of the key, 32 bits at a time where it can, mixed so that
    // each one moves the low bits that choose the bucket.
    static uint64_t hashOf(const K& key)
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
        return hash ^ (hash >> 29);
    }

private:
    static constexpr uint64_t sNone = UINT64_MAX;

    void link(uint64_t index)
    {
        Entry& entry = mEntries[index];
        uint64_t& head = mHeads[hashOf(entry.key) & mMask];
        entry.next = head;
        head = index;
    }

    void grow()
    {
        const uint64_t count = mBucketCount == 0 ? BUCKETS : mBucketCount * 2;
        mHeads.reset(new uint64_t[count]);
        for (uint64_t b = 0; b < count; ++b)
            mHeads[b] = sNone;
        mBucketCount = count;
        mMask = count - 1;
        for (uint64_t e = 0; e < mEntries.size(); ++e)
            link(e);
    }

    BlockArray<Entry, BLOCK> mEntries;
    std::unique_ptr<uint64_t[]> mHeads;
    uint64_t mBucketCount = 0;
    uint64_t mMask = 0;
};

} // namespace vesk
