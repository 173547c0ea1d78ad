/*
 * Checks that AutoBuffer holds up to its inline count in place and moves to the heap past it. It
 * keeps the values when asked, and returns inline on shrinking with the leading values kept.
 */
#include <gtest/gtest.h>

#include "corvane/platform/core/AutoBuffer.h"

using vesk::AutoBuffer;

TEST(AutoBuffer, GrowsToTheHeapAndComesBackInline)
{
    AutoBuffer<16, int> buffer;
    EXPECT_TRUE(buffer.isInline());
    EXPECT_EQ(buffer.size, 0u);
    ASSERT_TRUE(buffer.resize(16, false));
    for (int i = 0; i < 16; ++i)
        buffer.data[i] = i;

    // With true, the 16 values written inline must survive the move to a 48-element heap block.
    ASSERT_TRUE(buffer.resize(48, true));
    EXPECT_FALSE(buffer.isInline());
    EXPECT_EQ(buffer.size, 48u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(buffer.data[i], i);
    buffer.data[5] = 55;

    // Shrinking to 8 goes back inline and must keep the value changed while on the heap.
    ASSERT_TRUE(buffer.resize(8, true));
    EXPECT_TRUE(buffer.isInline());
    EXPECT_EQ(buffer.size, 8u);
    EXPECT_EQ(buffer.data[5], 55);
    EXPECT_EQ(buffer.data[7], 7);
}

TEST(AutoBuffer, InlineResizeKeepsContents)
{
    AutoBuffer<8, char> buffer;
    buffer.resize(4, false);
    buffer.data[0] = 'x';
    buffer.resize(8, false);
    EXPECT_EQ(buffer.data[0], 'x');
}
