/*
 * Exercises HashTable lookups over many adds, the rule that a repeated key keeps its first value,
 * findOrAdd's inserted flag, and how well HashTableBytes spreads keys that differ only in a later
 * field.
 */
#include <gtest/gtest.h>

#include "corvane/scene/mesh/HashTable.h"
#include "corvane/scene/mesh/HashTableKeyInt.h"

#include <set>

namespace vesk {
namespace {

struct Key
{
    int32_t a, b, c;
};

TEST(HashTable, FindsEveryKeyAsTheTableGrows)
{
    HashTable<uint32_t, Key, 4> table;
    EXPECT_EQ(table.get(Key{0, 0, 0}), nullptr);
    for (uint32_t i = 0; i < 1000; ++i)
        table.add(i, Key{int32_t(i % 7), int32_t(i), -1});
    EXPECT_EQ(table.size(), 1000u);
    for (uint32_t i = 0; i < 1000; ++i) {
        const uint32_t* value = table.get(Key{int32_t(i % 7), int32_t(i), -1});
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, i);
    }
    // Absent, because the only added key with second field 0 has first field 0 % 7 = 0, not 1.
    EXPECT_EQ(table.get(Key{1, 0, -1}), nullptr);
}

TEST(HashTable, AnEqualKeyAddedAgainLeavesTheFirstValue)
{
    HashTable<uint32_t, HashTableKeyInt, 2> table;
    for (uint32_t i = 0; i < 10; ++i)
        table.add(i, HashTableKeyInt{42});
    ASSERT_NE(table.get(HashTableKeyInt{42}), nullptr);
    EXPECT_EQ(*table.get(HashTableKeyInt{42}), 0u);
}

TEST(HashTable, FindOrAddAddsOnlyWhatIsMissing)
{
    HashTable<uint32_t, Key, 2> table;
    bool inserted = false;
    EXPECT_EQ(table.findOrAdd(Key{1, 2, 3}, 7, inserted), 7u);
    EXPECT_TRUE(inserted);
    // The key is found, so the stored 7 comes back and 8 is never stored.
    EXPECT_EQ(table.findOrAdd(Key{1, 2, 3}, 8, inserted), 7u);
    EXPECT_FALSE(inserted);
    for (int32_t i = 0; i < 100; ++i)
        table.findOrAdd(Key{i, 0, 0}, uint32_t(i), inserted);
    // Key {1, 2, 3} plus 100 keys {i, 0, 0}, none of them repeated, gives 101.
    EXPECT_EQ(table.size(), 101u);
    ASSERT_NE(table.get(Key{99, 0, 0}), nullptr);
    EXPECT_EQ(*table.get(Key{99, 0, 0}), 99u);
}

// Keys that differ only past their first field (one position with many
// normals, one fan corner) must not share a bucket.
TEST(HashTable, EveryFieldSpreadsTheKeys)
{
    const uint64_t buckets = 1024;
    std::set<uint64_t> used;
    for (int32_t n = 0; n < 1024; ++n)
        used.insert(HashTableBytes<Key>()(Key{5, -1, n}) & (buckets - 1));
    EXPECT_GT(used.size(), 500u);
}

} // namespace
} // namespace vesk
