/*
 * Drives a History through a TestBlocks writer whose payloads stand for the scene's blocks. push
 * sets the payloads and calls pushIfModified, which returns true only when a new state was stored.
 * revertBytes moves with revert, reads the stream and hands it back through finishRevert. The
 * tests cover these cases: unchanged snapshots are skipped, only changed blocks count as a state's
 * new bytes, the chain is capped at sMaxStates, reverts past either end are refused, and undo and
 * redo work. They also cover dropping the redo branch, refused snapshots and their log lines,
 * buffer growth, clear, and the mark.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "corvane/editor/history/History.h"
#include "corvane/editor/history/HistoryState.h"
#include "corvane/platform/core/Stream.h"
#include "editor/history/HistoryFixtures.h"
#include "support/AddressSpaceLimit.h"
#include "support/InstalledAddressSpace.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

using corvane_test::blockSize;
using corvane_test::chainLength;
using corvane_test::LogRecorder;
using corvane_test::readAll;
using corvane_test::stateBytes;
using corvane_test::TestBlocks;
using vesk::History;
using vesk::HistoryState;

namespace {

// mBlocks is declared before mHistory, so it is already built when mHistory's initialiser calls
// mBlocks.writer().
class HistoryTest : public ::testing::Test
{
protected:
    // Takes a snapshot of the blocks as they are now.
    bool push(const std::vector<std::string>& payloads)
    {
        mBlocks.payloads = payloads;
        // The writer reads mBlocks.payloads during pushIfModified, so the payloads must be set
        // first.
        return mHistory.pushIfModified();
    }

    // The bytes of the state steps away, read through revert; the position
    // moves there.
    std::string revertBytes(int steps)
    {
        // revert returns null when the step count leads outside the chain. That case is shown as
        // "(null)" and finishRevert is not called for it.
        vesk::Stream* stream = mHistory.revert(steps);
        if (!stream)
            return "(null)";
        const std::string bytes = readAll(*stream);
        mHistory.finishRevert(stream);
        return bytes;
    }

    // Builds the expected bytes from a separate TestBlocks, so mBlocks and the history are left
    // untouched.
    std::string blocksBytes(const std::vector<std::string>& payloads) const
    {
        TestBlocks blocks;
        blocks.payloads = payloads;
        return blocks.bytes();
    }

    const HistoryState& current() const { return *mHistory.getCurrent(); }

    TestBlocks mBlocks;
    History mHistory{mBlocks.writer()};
};

TEST_F(HistoryTest, UnchangedSnapshotIsNotKept)
{
    EXPECT_TRUE(mHistory.empty());
    EXPECT_TRUE(push({"document", "mesh"}));
    // The same payloads again yield false, and the chain stays at one state.
    EXPECT_FALSE(push({"document", "mesh"}));
    EXPECT_EQ(chainLength(mHistory.getCurrent()), 1);
    EXPECT_EQ(stateBytes(current()), blocksBytes({"document", "mesh"}));
}

TEST_F(HistoryTest, ChangedBlockIsTheOnlyOneStored)
{
    ASSERT_TRUE(push({"document", "camera at 0", "mesh"}));
    const HistoryState& first = current();
    // A first state has nothing older to share with, so every byte it holds is new.
    EXPECT_EQ(first.mNewBytes, first.totalBytes());
    ASSERT_TRUE(push({"document", "camera at 1", "mesh"}));
    ASSERT_EQ(current().mChunks.size(), 3u);
    // Only the changed middle block counts as new bytes. Chunks 0 and 2 are the first state's own
    // chunks, compared by pointer.
    EXPECT_EQ(current().mNewBytes, blockSize("camera at 1"));
    EXPECT_EQ(current().mChunks[0], first.mChunks[0]);
    EXPECT_NE(current().mChunks[1], first.mChunks[1]);
    EXPECT_EQ(current().mChunks[2], first.mChunks[2]);
    EXPECT_EQ(stateBytes(current()), blocksBytes({"document", "camera at 1", "mesh"}));
}

TEST_F(HistoryTest, ChainKeepsTheNewestTwentyStates)
{
    // One push more than sMaxStates, so the oldest state ("edit 0") must be dropped.
    for (int i = 0; i < History::sMaxStates + 1; ++i)
        ASSERT_TRUE(push({"document", "edit " + std::to_string(i), "mesh"}));
    EXPECT_EQ(chainLength(mHistory.getCurrent()), History::sMaxStates);
    const HistoryState* oldest = mHistory.getCurrent();
    while (oldest->mPrev)
        oldest = oldest->mPrev;
    EXPECT_EQ(stateBytes(*oldest), blocksBytes({"document", "edit 1", "mesh"}));
    // Once the first state is dropped, the oldest one left counts all of its bytes as its own,
    // including the chunks it shared.
    EXPECT_EQ(oldest->mNewBytes, oldest->totalBytes());
    // The newer states still own only what they changed.
    EXPECT_EQ(oldest->mNext->mNewBytes, blockSize("edit 2"));
}

TEST_F(HistoryTest, RevertPastEitherEndChangesNothing)
{
    // An empty history has nothing to revert to, not even the current state.
    EXPECT_EQ(mHistory.revert(0), nullptr);
    EXPECT_EQ(mHistory.revert(-1), nullptr);
    ASSERT_TRUE(push({"one"}));
    ASSERT_TRUE(push({"two"}));
    const HistoryState* newest = mHistory.getCurrent();
    const struct {
        int steps;
    } cases[] = {{1}, {-2}, {5}, {-100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(mHistory.revert(c.steps), nullptr);
        EXPECT_EQ(mHistory.getCurrent(), newest);
    }
    // revert(0) re-reads the current state without moving.
    EXPECT_EQ(revertBytes(0), blocksBytes({"two"}));
    EXPECT_EQ(revertBytes(-1), blocksBytes({"one"}));
    // Now at the oldest state, so another step back is refused and the position stays there.
    EXPECT_EQ(mHistory.revert(-1), nullptr);
    EXPECT_EQ(stateBytes(current()), blocksBytes({"one"}));
    mHistory.finishRevert(nullptr);
}

TEST_F(HistoryTest, UndoThenRedoReturnsTheSameBytes)
{
    ASSERT_TRUE(push({"a", "b"}));
    ASSERT_TRUE(push({"a", "c"}));
    ASSERT_TRUE(push({"d", "c"}));
    // From the third state, -2 reaches the first, and two single steps forward come back.
    // Reverting removes no states, so the chain stays at 3.
    EXPECT_EQ(revertBytes(-2), blocksBytes({"a", "b"}));
    EXPECT_EQ(revertBytes(1), blocksBytes({"a", "c"}));
    EXPECT_EQ(revertBytes(1), blocksBytes({"d", "c"}));
    EXPECT_EQ(chainLength(mHistory.getCurrent()), 3);
}

TEST_F(HistoryTest, NewChangeAfterUndoDropsTheRedoBranch)
{
    ASSERT_TRUE(push({"a"}));
    ASSERT_TRUE(push({"b"}));
    ASSERT_TRUE(push({"c"}));
    EXPECT_EQ(revertBytes(-2), blocksBytes({"a"}));
    // Pushing at "a" drops "b" and "c": the chain is "a" then "e", and "e" has nothing after it to
    // redo to.
    ASSERT_TRUE(push({"e"}));
    EXPECT_EQ(chainLength(mHistory.getCurrent()), 2);
    EXPECT_EQ(mHistory.revert(1), nullptr);
    EXPECT_EQ(revertBytes(-1), blocksBytes({"a"}));
}

TEST_F(HistoryTest, SnapshotEqualToTheStateUndoneToKeepsTheRedoBranch)
{
    ASSERT_TRUE(push({"a", "b"}));
    ASSERT_TRUE(push({"a", "c"}));
    EXPECT_EQ(revertBytes(-1), blocksBytes({"a", "b"}));
    // A snapshot equal to the state that was undone to is not a change, so "a","c" stays reachable
    // by redo.
    EXPECT_FALSE(push({"a", "b"}));
    EXPECT_EQ(chainLength(mHistory.getCurrent()), 2);
    EXPECT_EQ(revertBytes(1), blocksBytes({"a", "c"}));
}

// Edits that change no block's bytes, only which blocks there are and where:
// every block of the new snapshot shares a chunk, yet it is a change.
TEST_F(HistoryTest, EditsThatOnlyRemoveOrMoveBlocksAreStored)
{
    // In the second case the repeated "count 0" was stored as two chunks of its own, so removing
    // either one still shares what remains.
    const struct {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {"removed trailing block", {"a", "b", "c"}, {"a", "b"}},
        {"removed block equal to another", {"count 0", "leaf", "count 0"}, {"leaf", "count 0"}},
        {"swapped blocks", {"first", "second"}, {"second", "first"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty history.
        mHistory.clear();
        ASSERT_TRUE(push(c.before));
        EXPECT_TRUE(push(c.after));
        // Every block reuses an older chunk, so the new state owns no bytes, yet it is stored
        // because the chunk list differs in length or order.
        EXPECT_EQ(current().mNewBytes, 0);
        EXPECT_EQ(chainLength(mHistory.getCurrent()), 2);
        EXPECT_EQ(stateBytes(current()), blocksBytes(c.after));
        EXPECT_EQ(revertBytes(-1), blocksBytes(c.before));
    }
}

TEST_F(HistoryTest, RepeatedBlocksOfAFirstStateStillCompareUnchanged)
{
    // The three equal blocks are written into a state with nothing older.
    ASSERT_TRUE(push({"same", "same", "same"}));
    // Nothing older to share with: each block is a chunk of its own.
    EXPECT_NE(current().mChunks[0], current().mChunks[1]);
    EXPECT_EQ(current().mNewBytes, 3 * blockSize("same"));
    // The same three blocks again are expected to compare unchanged, even though the stored state
    // holds three distinct chunks.
    EXPECT_FALSE(push({"same", "same", "same"}));
    EXPECT_EQ(chainLength(mHistory.getCurrent()), 1);
}

// A snapshot that fails leaves the history as it was, redo branch included.
TEST_F(HistoryTest, FailedSnapshotIsDropped)
{
    // Three ways to refuse a snapshot: the writer reports failure, the writer reports running out
    // of memory, or an address-space limit leaves no room.
    const struct {
        const char* name;
        bool result;
        bool outOfMemory;
        bool reserveTaken; // only the GL driver's reserve is left under the address-space limit
        const char* line;
    } cases[] = {
        {"write failed", false, false, false, "cannot store undo step: scene write failed"},
        {"out of memory", true, true, false, "cannot store undo step: out of memory"},
        {"driver's reserve", true, false, true, "cannot store undo step: out of memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mHistory.clear();
        // Each case first builds a chain of two, then steps back one, so the redo branch is there
        // to be lost if the failure were mishandled.
        ASSERT_TRUE(push({"a", "b"}));
        ASSERT_TRUE(push({"a", "c"}));
        EXPECT_EQ(revertBytes(-1), blocksBytes({"a", "b"}));
        LogRecorder log;
        mBlocks.result = c.result;
        mBlocks.outOfMemory = c.outOfMemory;
        {
            const corvane_test::TempFolder folder;
            const std::string statm = folder.file("statm");
            // A 1 GiB address-space limit is held for this scope only.
            const corvane_test::AddressSpaceLimit limit(uint64_t(1) << 30);
            // Only the reserve case installs the statm file from the temp folder. The others keep
            // reading /proc/self/statm, so the file written next does not affect them.
            const corvane_test::InstalledAddressSpace installed(c.reserveTaken ? statm.c_str() : "/proc/self/statm");
            corvane_test::InstalledAddressSpace::leaveRoom(statm, limit.limit(), -1);
            // Each case must be refused while its condition holds.
            EXPECT_FALSE(push({"x", "y"}));
        }
        EXPECT_TRUE(log.contains(c.line));
        // The writer's flags are reset before the checks, so the snapshot taken afterwards can
        // succeed.
        mBlocks.result = true;
        mBlocks.outOfMemory = false;
        // The refused snapshot left the chain, the position on "a","b" and the redo step to
        // "a","c" as they were.
        EXPECT_EQ(chainLength(mHistory.getCurrent()), 2);
        EXPECT_EQ(stateBytes(current()), blocksBytes({"a", "b"}));
        EXPECT_EQ(revertBytes(1), blocksBytes({"a", "c"}));
        // And the next snapshot is taken as usual.
        EXPECT_TRUE(push({"x", "y"}));
        EXPECT_EQ(stateBytes(current()), blocksBytes({"x", "y"}));
    }
}

// A step refused for memory is asked for again each frame while the scene
// differs from its last step: it is logged once until a step is stored.
TEST_F(HistoryTest, AStepRefusedForMemoryIsLoggedOnceUntilOneIsStored)
{
    // Worked counts: each run of refused frames that follows a stored one (or the start) logs
    // once. That gives 1 for five refusals, 2 when one store splits the refusals, and 3 for three
    // refusals each after a store.
    const struct {
        const char* name;
        std::vector<bool> stored; // each frame's snapshot, memory running out where not
        size_t logged;
    } cases[] = {
        {"refused each frame", {false, false, false, false, false}, 1},
        {"stored between", {false, false, true, false, false}, 2},
        {"stored and refused in turn", {true, false, true, false, true, false}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mHistory.clear();
        ASSERT_TRUE(push({"first"}));
        LogRecorder log;
        for (size_t frame = 0; frame < c.stored.size(); ++frame) {
            mBlocks.outOfMemory = !c.stored[frame];
            // Every frame's payload differs, so each push is a real change and is refused or
            // stored only by the memory flag.
            EXPECT_EQ(push({"frame", std::to_string(frame)}), c.stored[frame]) << frame;
        }
        // Resets the flag so the next case, or later tests, start with memory available.
        mBlocks.outOfMemory = false;
        EXPECT_EQ(size_t(std::count(log.lines().begin(), log.lines().end(), "cannot store undo step: out of memory")),
                  c.logged);
    }
}

TEST_F(HistoryTest, LargeBlockGrowsTheBufferOnce)
{
    const int64_t mib = 1 << 20;
    // A 20 MiB block does not fit the buffer as it is. The test expects a single growth to 32 MiB,
    // logged once.
    std::string large(static_cast<size_t>(20 * mib), 'm');
    LogRecorder log;
    ASSERT_TRUE(push({"document", large}));
    EXPECT_TRUE(log.contains("mBufferCapacity = 32.000000 MB"));
    EXPECT_EQ(mHistory.getBufferCapacity(), 32 * mib);
    log.clear();
    // Changing one byte makes the block differ from the stored one, so the whole block is new
    // bytes. No log line means the buffer was not grown again.
    large[0] = 'n';
    ASSERT_TRUE(push({"document", large}));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(current().mNewBytes, blockSize(large));
    EXPECT_GE(mHistory.getBufferCapacity(), blockSize(large));
}

TEST_F(HistoryTest, ClearEmptiesTheHistory)
{
    ASSERT_TRUE(push({"a"}));
    ASSERT_TRUE(push({"b"}));
    EXPECT_EQ(revertBytes(-1), blocksBytes({"a"}));
    // Clearing after an undo empties the history, redo branch included.
    mHistory.clear();
    EXPECT_TRUE(mHistory.empty());
    EXPECT_EQ(mHistory.revert(0), nullptr);
    // The first snapshot after a clear stores every block.
    ASSERT_TRUE(push({"a"}));
    // Nothing from before the clear is shared, so all of "a" counts as new.
    EXPECT_EQ(current().mNewBytes, blockSize("a"));
}

} // namespace

// Tracing the moves from "c": 0 stays on "c", then -1 reaches "b", -1 reaches "a" (marked), 2
// reaches "c", and -2 comes back to "a". Marking an empty history marks nothing.
TEST_F(HistoryTest, TheMarkFollowsOneStateThroughUndoAndRedo)
{
    mHistory.markCurrent();
    EXPECT_FALSE(mHistory.currentIsMarked());
    push({"a"});
    mHistory.markCurrent();
    push({"b"});
    push({"c"});
    const struct {
        int steps;
        bool marked;
    } moves[] = {{0, false}, {-1, false}, {-1, true}, {2, false}, {-2, true}};
    for (const auto& move : moves) {
        revertBytes(move.steps);
        EXPECT_EQ(mHistory.currentIsMarked(), move.marked) << move.steps;
    }
    // A new mark leaves the old state unmarked; a new branch drops the mark
    // with the states it cut off.
    revertBytes(2);
    // Marks "c", which moves the mark off "a".
    mHistory.markCurrent();
    revertBytes(-2);
    EXPECT_FALSE(mHistory.currentIsMarked());
    // Pushing "d" at "a" drops "b" and "c", and with them the mark, so neither "d" nor "a" is
    // marked.
    push({"d"});
    EXPECT_FALSE(mHistory.currentIsMarked());
    revertBytes(-1);
    EXPECT_FALSE(mHistory.currentIsMarked());
    mHistory.clear();
    EXPECT_FALSE(mHistory.currentIsMarked());
}
