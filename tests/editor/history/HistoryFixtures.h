#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/editor/history/History.h"
#include "corvane/editor/history/HistoryState.h"

namespace vesk {
class Stream;
}

namespace corvane_test {

// The state's bytes, its chunks one after another.
std::string stateBytes(const vesk::HistoryState& state);
// Everything the stream reads from where it stands.
std::string readAll(vesk::Stream& stream);
// The states of the chain that holds the given one.
int chainLength(const vesk::HistoryState* state);
// A state of chunks holding the given bytes.
void addChunks(vesk::HistoryState& state, const std::vector<std::string>& chunks);

// A scene stand-in for the history: a list of payloads, each written as a
// block of one field, that a test edits between snapshots.
struct TestBlocks
{
    // The history's writer: every payload, then the given result.
    vesk::History::Writer writer();
    // The bytes the blocks write to a plain memory stream.
    std::string bytes() const;

    std::vector<std::string> payloads;
    bool result = true;
    // When set, the writer throws std::bad_alloc after its first block.
    bool outOfMemory = false;
};

// The bytes one block of the payload takes in the stream.
int64_t blockSize(const std::string& payload);

} // namespace corvane_test
