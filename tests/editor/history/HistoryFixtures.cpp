/*
 * Test helpers for history states and snapshots: they read a state's chunks back as one string,
 * count the states in a chain, fill a state with chunks, and stand in a list of payloads for a
 * scene. The shared writeBlocks serves both TestBlocks::writer, which the history calls with its
 * own serializer, and TestBlocks::bytes, which gives the bytes a snapshot of the same payloads
 * should hold.
 */
#include "editor/history/HistoryFixtures.h"

#include <new>

#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/Stream.h"
#include "corvane/platform/core/WriteBlock.h"
#include "support/TestStreams.h"

namespace corvane_test {

namespace {

bool writeBlocks(vesk::Serializer& out, const TestBlocks& blocks)
{
    bool first = true;
    for (const std::string& payload : blocks.payloads) {
        // The first block is always written, so with outOfMemory set the throw comes partway
        // through, after bytes are already in the serializer. An empty or one-payload list never
        // throws.
        if (!first && blocks.outOfMemory)
            throw std::bad_alloc();
        first = false;
        vesk::WriteBlock block(label("TBlock"), out);
        block.write(label("data"), &payload, 1);
        // A failed commit ends the write with false at once, whatever result is set.
        if (!block.commit())
            return false;
    }
    return blocks.result;
}

} // namespace

std::string stateBytes(const vesk::HistoryState& state)
{
    std::string bytes;
    for (const auto& chunk : state.mChunks)
        bytes.append(reinterpret_cast<const char*>(chunk->mData), static_cast<size_t>(chunk->mSize));
    return bytes;
}

std::string readAll(vesk::Stream& stream)
{
    std::string bytes;
    // A 7-byte buffer makes reads span chunk boundaries: over chunks of 3, 4 and 5 bytes, the
    // first read takes "abcdefg" from the first two chunks.
    char part[7];
    for (int64_t n; (n = stream.read(part, sizeof(part))) > 0;)
        bytes.append(part, static_cast<size_t>(n));
    return bytes;
}

int chainLength(const vesk::HistoryState* state)
{
    if (!state)
        return 0;
    // It walks back to the head first, so any state of the chain gives the same count.
    while (state->mPrev)
        state = state->mPrev;
    int count = 0;
    for (; state; state = state->mNext)
        ++count;
    return count;
}

void addChunks(vesk::HistoryState& state, const std::vector<std::string>& chunks)
{
    for (const std::string& bytes : chunks)
        state.mChunks.emplace_back(new vesk::HistoryChunk(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                          static_cast<int64_t>(bytes.size())));
}

vesk::History::Writer TestBlocks::writer()
{
    // The writer captures this, so the TestBlocks must outlive it, and edits to payloads between
    // snapshots show up in later writes.
    return [this](vesk::Serializer& out) { return writeBlocks(out, *this); };
}

std::string TestBlocks::bytes() const
{
    vesk::MemoryWriteStream stream(64, 64);
    vesk::Serializer out(stream);
    // The copy has outOfMemory cleared, so the expected bytes are whole even when the writer is
    // set to throw. The write's result is ignored.
    TestBlocks plain = *this;
    plain.outOfMemory = false;
    writeBlocks(out, plain);
    return contents(stream);
}

int64_t blockSize(const std::string& payload)
{
    // Block header, one field header, the string's length and its bytes.
    return 16 + 16 + 4 + static_cast<int64_t>(payload.size());
}

} // namespace corvane_test
