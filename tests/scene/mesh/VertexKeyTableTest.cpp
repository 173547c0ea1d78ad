#include <gtest/gtest.h>

#include "corvane/scene/mesh/VertexKeyTable.h"

#include <cstring>
#include <vector>

using vesk::VertexKeyTable;

namespace {

uint64_t sameForAll(const uint8_t*, size_t) { return 42; }

} // namespace

TEST(VertexKeyTable, Fnv1HashesByteByByte)
{
    const struct { const char* text; uint64_t hash; } cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63bd4c8601b7beull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VertexKeyTable::fnv1(reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text)), c.hash)
            << c.text;
}

TEST(VertexKeyTable, EqualBytesShareTheFirstNumberWhateverTheHash)
{
    // Keys 0..299 with every third repeated; the colliding hash puts them all
    // on one probe run and through several growths.
    for (VertexKeyTable::HashFunction hash : {VertexKeyTable::fnv1, sameForAll}) {
        VertexKeyTable table(sizeof(float) * 2, hash);
        std::vector<uint32_t> numbers;
        for (int i = 0; i < 300; ++i) {
            const float key[2] = {float(i), -float(i)};
            numbers.push_back(table.findOrAdd(key));
            if (i % 3 == 0) {
                EXPECT_EQ(table.findOrAdd(key), numbers.back());
            }
        }
        EXPECT_EQ(table.getCount(), 300u);
        for (uint32_t i = 0; i < 300; ++i) {
            EXPECT_EQ(numbers[i], i);
            float key[2];
            std::memcpy(key, table.getKey(i), sizeof key);
            EXPECT_EQ(key[0], float(i));
        }
    }
}

TEST(VertexKeyTable, KeysOfNoBytesAreOneVertex)
{
    // Vertices of a mesh without channels: every key is the same nothing.
    VertexKeyTable table(0);
    EXPECT_EQ(table.findOrAdd(nullptr), 0u);
    EXPECT_EQ(table.findOrAdd(nullptr), 0u);
    EXPECT_EQ(table.getCount(), 1u);
}
