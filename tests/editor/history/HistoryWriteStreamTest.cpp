/*
 * Tests HistoryWriteStream writing into a HistoryState. The bytes written between flushes become
 * one chunk, and positioning is allowed only inside the bytes not yet flushed. When the state has
 * an older state, a chunk equal to any of that state's chunks is shared instead of stored, and
 * only unshared bytes count toward mNewBytes. The tests also cover WriteRawBlock patching its
 * header in the buffer and the stream's starting capacity.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "corvane/editor/history/HistoryState.h"
#include "corvane/editor/history/HistoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/WriteRawBlock.h"
#include "editor/history/HistoryFixtures.h"
#include "support/TestStreams.h"

using corvane_test::addChunks;
using corvane_test::label;
using corvane_test::stateBytes;
using vesk::HistoryState;
using vesk::HistoryWriteStream;

namespace {

// Every write is expected to take the whole text.
void writeText(HistoryWriteStream& stream, const std::string& text)
{
    EXPECT_EQ(stream.write(text.data(), static_cast<int64_t>(text.size())), static_cast<int64_t>(text.size()));
}

TEST(HistoryWriteStream, MovesOnlyInsideTheUnflushedBytes)
{
    HistoryState state;
    HistoryWriteStream stream(state);
    writeText(stream, "0123456789");
    // The flush ends "0123456789" as the first chunk, so later writes can move only within bytes
    // 10 to 16.
    stream.flush();
    writeText(stream, "abcdef");
    const struct {
        int64_t position;
        bool moves;
    } cases[] = {{9, false}, {10, true}, {13, true}, {16, true}, {17, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // Going back to 16 before each case means a refused move shows as the position staying at
        // 16.
        ASSERT_TRUE(stream.setPosition(16));
        EXPECT_EQ(stream.setPosition(c.position), c.moves);
        EXPECT_EQ(stream.getPosition(), c.moves ? c.position : 16);
        EXPECT_EQ(stream.length(), 16);
    }
    ASSERT_TRUE(stream.setPosition(12));
    // Overwrites "cd" at 12 and 13, so the length stays 16.
    writeText(stream, "XY");
    EXPECT_EQ(stream.getPosition(), 14);
    EXPECT_EQ(stream.length(), 16);
    stream.flush();
    EXPECT_EQ(stateBytes(state), "0123456789abXYef");
    EXPECT_EQ(state.mChunks.size(), 2u);
    // A write stream reads nothing.
    EXPECT_EQ(stream.read(nullptr, 4), 0);
}

TEST(HistoryWriteStream, RawBlockHeaderIsPatchedInTheBuffer)
{
    HistoryState state;
    HistoryWriteStream stream(state);
    vesk::Serializer out(stream);
    writeText(stream, "before");
    stream.flush();
    // The raw block writes its header before the payload, and commit fills in the size afterwards.
    vesk::WriteRawBlock raw(label("RawData"), out);
    writeText(stream, "payload");
    ASSERT_TRUE(raw.commit());
    // Without a further flush, the committed raw block stands as the second chunk.
    ASSERT_EQ(state.mChunks.size(), 2u);
    const vesk::HistoryChunk& chunk = *state.mChunks[1];
    // 16 header bytes plus the 7 payload bytes.
    ASSERT_EQ(chunk.mSize, 16 + 7);
    vesk::Serializer::BlockHeader header;
    std::memcpy(&header, chunk.mData, sizeof(header));
    EXPECT_EQ(header.label, label("RawData"));
    EXPECT_EQ(header.dataSize, 7u);
}

TEST(HistoryWriteStream, StartsLargeEnoughForTheOlderStatesBlocks)
{
    const int64_t mib = 1 << 20;
    HistoryState older;
    addChunks(older, {"small", std::string(size_t(20 * mib), 'm')});
    HistoryState state;
    state.mPrev = &older;
    HistoryWriteStream stream(state);
    // The older state holds a 20 MiB block, so the stream starts with at least that much room.
    EXPECT_GE(stream.getCapacity(), 20 * mib);
    HistoryState first;
    // A state with no older state starts at sInitialCapacity.
    EXPECT_EQ(HistoryWriteStream(first).getCapacity(), HistoryWriteStream::sInitialCapacity);
}

TEST(HistoryWriteStream, SharesEqualBlocksWhereverTheyStood)
{
    HistoryState older;
    addChunks(older, {"head", "one", "two", "three", "tail"});
    HistoryState state;
    state.mPrev = &older;
    HistoryWriteStream stream(state);
    // Moved, inserted, changed and repeated blocks.
    const char* blocks[] = {"head", "three", "new", "one", "two", "tale", "two"};
    for (const char* block : blocks) {
        writeText(stream, block);
        stream.flush();
    }
    ASSERT_EQ(state.mChunks.size(), 7u);
    // Index into the older state's chunks, or -1 for a chunk of its own: "three" matches older 3,
    // "one" matches 1, and both "two"s match 2.
    const int sharedWith[] = {0, 3, -1, 1, 2, -1, 2};
    for (size_t i = 0; i < state.mChunks.size(); ++i) {
        SCOPED_TRACE(i);
        if (sharedWith[i] >= 0)
            EXPECT_EQ(state.mChunks[i], older.mChunks[sharedWith[i]]);
        else
            EXPECT_EQ(state.mChunks[i]->getReferenceCount(), 1);
    }
    // Only "new" (3 bytes) and "tale" (4 bytes) are new.
    EXPECT_EQ(state.mNewBytes, 3 + 4);
    EXPECT_EQ(stateBytes(state), "headthreenewonetwotaletwo");
}

// Appended bytes equal to the guessed chunk's are only compared until a
// write parts from it; whatever the order of writes, the chunk holds what
// was written.
TEST(HistoryWriteStream, BlocksPartingFromTheGuessedChunkHoldWhatWasWritten)
{
    // The older chunk is "abcdefgh". A position of -1 writes on without moving. Sharing depends on
    // the final bytes only: patches that restore "abcdefgh" still share, and a late patch to "X"
    // stops sharing.
    const struct {
        const char* name;
        std::vector<std::pair<int64_t, std::string>> writes;
        std::string bytes;
        bool shared;
    } cases[] = {
        {"equal", {{-1, "abcd"}, {-1, "efgh"}}, "abcdefgh", true},
        {"parts late", {{-1, "abcd"}, {-1, "efgX"}}, "abcdefgX", false},
        {"shorter", {{-1, "abcd"}}, "abcd", false},
        {"longer", {{-1, "abcdefgh"}, {-1, "i"}}, "abcdefghi", false},
        {"patched inside the compared bytes", {{-1, "abcdef"}, {2, "ZZ"}, {6, "gh"}}, "abZZefgh", false},
        {"patched back to equal", {{-1, "Xbcd"}, {-1, "efgh"}, {0, "a"}, {8, ""}}, "abcdefgh", true},
        {"header patched before equal data", {{-1, "????"}, {-1, "efgh"}, {0, "abcd"}, {8, ""}}, "abcdefgh", true},
        {"header patched to differ", {{-1, "abcd"}, {-1, "efgh"}, {0, "X"}, {8, ""}}, "Xbcdefgh", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryState older;
        addChunks(older, {"abcdefgh"});
        HistoryState state;
        state.mPrev = &older;
        HistoryWriteStream stream(state);
        for (const auto& [position, text] : c.writes) {
            if (position >= 0) {
                ASSERT_TRUE(stream.setPosition(position));
            }
            writeText(stream, text);
        }
        stream.flush();
        EXPECT_EQ(stateBytes(state), c.bytes);
        EXPECT_EQ(state.mChunks[0] == older.mChunks[0], c.shared);
        // A shared chunk adds no new bytes, and an unshared one counts all of its bytes.
        EXPECT_EQ(state.mNewBytes, c.shared ? 0 : int64_t(c.bytes.size()));
    }
}

TEST(HistoryWriteStream, RawBlockOverAnEqualOneIsShared)
{
    const std::string data(100000, 'd');
    // Each call writes one raw block through a stream of its own.
    auto writeRaw = [](HistoryState& state, const std::string& payload) {
        HistoryWriteStream stream(state);
        vesk::Serializer out(stream);
        vesk::WriteRawBlock raw(label("RawData"), out);
        writeText(stream, payload);
        EXPECT_TRUE(raw.commit());
    };
    HistoryState first;
    writeRaw(first, data);
    HistoryState same;
    same.mPrev = &first;
    writeRaw(same, data);
    // The same 100000-byte payload behind the same header shares the first state's chunk.
    EXPECT_EQ(same.mChunks[0], first.mChunks[0]);
    EXPECT_EQ(same.mNewBytes, 0);
    HistoryState changed;
    changed.mPrev = &first;
    std::string last = data;
    last.back() = 'e';
    writeRaw(changed, last);
    EXPECT_NE(changed.mChunks[0], first.mChunks[0]);
    // The label and the size are the same, so the first 16 bytes match and only the payload's last
    // byte differs.
    EXPECT_EQ(stateBytes(changed).substr(0, 16), stateBytes(first).substr(0, 16));
    EXPECT_EQ(stateBytes(changed).substr(16), last);
}

} // namespace
