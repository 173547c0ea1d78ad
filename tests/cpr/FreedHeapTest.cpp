#include "cpr/src/FreedHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using cpr::FreedHeap;

namespace {

// malloc_info's words as the C library writes them, its sizes indented: a
// main heap of fast chunks of 32 bytes, small chunks of 49 to 81 bytes, a
// class of 1 to 8 MiB, an unsorted one of 256 KiB and a top of 100 KiB, and
// a second heap that the program's thread does not allocate from.
const std::string sTwoHeaps = R"(<malloc version="1">
<heap nr="0">
<sizes>
  <size from="33" to="33" total="3200" count="100"/>
  <size from="49" to="81" total="13850109" count="170989"/>
  <size from="1048641" to="8388672" total="14680112" count="3"/>
  <unsorted from="262160" to="262160" total="262160" count="1"/>
</sizes>
<total type="fast" count="100" size="3200"/>
<total type="rest" count="170994" size="28894781"/>
<system type="current" size="692846592"/>
<system type="max" size="692846592"/>
</heap>
<heap nr="1">
<sizes>
  <size from="50331648" to="50331648" total="50331648" count="1"/>
</sizes>
<total type="fast" count="0" size="0"/>
<total type="rest" count="2" size="50331700"/>
</heap>
</malloc>
)";

} // namespace

// What the allocator holds freed serves a request from a chunk at least as
// large: the classes of the main heap count whole where their smallest
// chunk holds it, by their largest chunk where only that one may, and the
// top of the heap where it holds it; another heap's chunks never count.
TEST(FreedHeapTest, AChunkServesTheRequestsItHolds)
{
    FreedHeap heap;
    ASSERT_TRUE(FreedHeap::fromMallocInfo(sTwoHeaps.c_str(), heap));
    // The top: the rest less the classes and the unsorted chunk.
    constexpr uint64_t sTop = 28894781 - (13850109 + 14680112 + 262160);
    const struct
    {
        uint64_t chunk;
        uint64_t serving;
    } cases[] = {
        {16, 3200 + 13850109 + 14680112 + 262160 + sTop},
        {64, 81 + 14680112 + 262160 + sTop},
        {100 << 10, 14680112 + 262160 + sTop},
        {200 << 10, 14680112 + 262160},
        {1 << 20, 14680112},
        {2 << 20, 8388672},
        {8388672, 8388672},
        {8388673, 0},
        {50331648, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(heap.serving(c.chunk), c.serving);
    }
}

// Words cut before the main heap ends, or without one, are not read: they
// tell of nothing freed, and say they could not be read.
TEST(FreedHeapTest, WordsWithoutAWholeMainHeapHoldNothing)
{
    const std::string cut = sTwoHeaps.substr(0, sTwoHeaps.find("</heap>"));
    for (const std::string& text : {cut, std::string("<malloc version=\"1\">\n</malloc>\n"), std::string()}) {
        SCOPED_TRACE(text);
        FreedHeap heap(nullptr, 0, 1 << 20);
        EXPECT_FALSE(FreedHeap::fromMallocInfo(text.c_str(), heap));
        EXPECT_EQ(heap.serving(1), 0u);
    }
    FreedHeap whole;
    EXPECT_TRUE(FreedHeap::fromMallocInfo(sTwoHeaps.c_str(), whole));
    EXPECT_GT(whole.serving(1), 0u);
}
