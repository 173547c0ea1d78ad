/*
 * Tests HistoryState on its own, with no History around it. The Chain fixture builds five
 * heap-allocated states joined through mPrev and mNext, and the tests check that deleteNext and
 * deletePrev clear a state's links and that deleting a state joins its two neighbours. The last
 * test checks that sameChunks compares chunk lists position by position.
 */
#include <gtest/gtest.h>

#include <vector>

#include "corvane/editor/history/HistoryState.h"
#include "editor/history/HistoryFixtures.h"

using corvane_test::addChunks;
using vesk::HistoryState;

namespace {

// A chain of five states linked both ways, each with one chunk.
struct Chain
{
    // State i gets one chunk of i + 1 'x' bytes, so the middle state (index 2) holds 3 bytes,
    // which the first test checks through totalBytes.
    Chain()
    {
        for (int i = 0; i < 5; ++i) {
            states.push_back(new HistoryState());
            addChunks(*states.back(), {std::string(size_t(i + 1), 'x')});
            if (i > 0) {
                // Both directions are linked by hand, so the tests see exactly the links that
                // deleteNext, deletePrev and the destructor leave behind.
                states[i - 1]->mNext = states[i];
                states[i]->mPrev = states[i - 1];
            }
        }
    }

    std::vector<HistoryState*> states;
};

TEST(HistoryState, DeletingNeighboursLeavesTheMiddleAlone)
{
    Chain chain;
    HistoryState* middle = chain.states[2];
    // Only the links are checked: afterwards the middle has no next state but keeps its previous
    // one.
    middle->deleteNext();
    EXPECT_EQ(middle->mNext, nullptr);
    EXPECT_EQ(middle->mPrev, chain.states[1]);
    middle->deletePrev();
    EXPECT_EQ(middle->mPrev, nullptr);
    EXPECT_EQ(middle->totalBytes(), 3);
    // The middle is deleted last, once neither neighbour is linked to it.
    delete middle;
}

TEST(HistoryState, DeletedStateUnlinksItself)
{
    Chain chain;
    // Deleting a state in the chain is expected to join states 1 and 3 to each other directly.
    delete chain.states[2];
    EXPECT_EQ(chain.states[1]->mNext, chain.states[3]);
    EXPECT_EQ(chain.states[3]->mPrev, chain.states[1]);
    chain.states[1]->deleteNext();
    chain.states[1]->deletePrev();
    delete chain.states[1];
}

TEST(HistoryState, SameChunksComparesPlaceByPlace)
{
    HistoryState state;
    addChunks(state, {"ab", "cd"});
    HistoryState equal;
    addChunks(equal, {"ab", "cd"});
    HistoryState swapped;
    addChunks(swapped, {"cd", "ab"});
    HistoryState shorter;
    addChunks(shorter, {"ab"});
    HistoryState sharing;
    // Copies the chunk pointers, so this list holds the very same chunks as state, not equal
    // copies.
    sharing.mChunks = state.mChunks;
    EXPECT_TRUE(state.sameChunks(equal.mChunks));
    EXPECT_TRUE(state.sameChunks(sharing.mChunks));
    // The chunks are the same ones in other places, and that counts as different.
    EXPECT_FALSE(state.sameChunks(swapped.mChunks));
    EXPECT_FALSE(state.sameChunks(shorter.mChunks));
}

} // namespace
