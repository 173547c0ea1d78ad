/*
 * Checks that BlockArray keeps element addresses fixed as blocks of four fill up, copies out in
 * push order, and takes pushes again after clear.
 */
#include <gtest/gtest.h>

#include "corvane/scene/mesh/BlockArray.h"

#include <vector>

namespace vesk {
namespace {

TEST(BlockArray, ElementsStayPutAcrossBlocksAndCopyOutInOrder)
{
    // Eleven pushes into blocks of four span three blocks, so growth happens twice.
    BlockArray<uint32_t, 4> array;
    const uint32_t* first = &array.push_back(7);
    for (uint32_t i = 1; i < 11; ++i)
        array.push_back(7 + i);
    EXPECT_EQ(first, &array[0]) << "growth never moves an element";
    EXPECT_EQ(array.size(), 11u);
    std::vector<uint32_t> out(11);
    array.copyTo(out.data());
    for (uint32_t i = 0; i < 11; ++i)
        EXPECT_EQ(out[i], 7 + i);
    array.clear();
    EXPECT_TRUE(array.empty());
    array.push_back(3);
    EXPECT_EQ(array[0], 3u);
}

} // namespace
} // namespace vesk
