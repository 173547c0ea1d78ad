/*
 * Checks ModifierMask. fold maps a mask so that CMD and CTRL read alike, and same compares a held
 * mask with a wanted one after folding both.
 */
#include <gtest/gtest.h>

#include "corvane/platform/core/ModifierMask.h"

using vesk::ModifierMask;

TEST(ModifierMask, CmdFoldsIntoCtrlOnBothSides)
{
    struct FoldCase {
        uint32_t mask;
        uint32_t folded;
    };
    // By the table, 8 is replaced by 2 and the other bits stay: 10 and 8 give 2, 9 gives 3 and 15
    // gives 7. Bits above the low four, such as 0x4000, pass through.
    const FoldCase cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {9, 3}, {15, 7}, {0x4000, 0x4000},
                              {0x4008, 0x4002}};
    for (const FoldCase& entry : cases)
        EXPECT_EQ(ModifierMask::fold(entry.mask), entry.folded) << entry.mask;

    struct SameCase {
        uint32_t held;
        uint32_t wanted;
        bool same;
    };
    const SameCase same[] = {
        {ModifierMask::CTRL | ModifierMask::CMD, ModifierMask::CMD, true},  // a Cmd shortcut fires on Ctrl
        {ModifierMask::CTRL | ModifierMask::CMD, ModifierMask::CTRL, true}, // a Ctrl-click reads as Ctrl
        {ModifierMask::CTRL | ModifierMask::CMD | ModifierMask::SHIFT, ModifierMask::CMD, false},
        {ModifierMask::SHIFT, ModifierMask::CMD, false},
        {0, 0, true},
    };
    for (const SameCase& entry : same)
        EXPECT_EQ(ModifierMask::same(entry.held, entry.wanted), entry.same) << entry.held << " " << entry.wanted;
}
