#pragma once

#include <cstdint>

namespace vesk {

// Modifier masks as shortcuts and pointer handlers write them: 1 Shift,
// 2 Ctrl, 4 Alt, 8 Cmd. On this desktop the Cmd modifier is the Ctrl key:
// the shell holds both Ctrl and Cmd down while a physical Ctrl is held. So
// every comparison of masks folds Cmd into Ctrl on both sides first; a Cmd
// shortcut then fires on Ctrl, and a Ctrl-click still reads as Ctrl.
class ModifierMask
{
public:
    static constexpr uint32_t SHIFT = 1;
    static constexpr uint32_t CTRL = 2;
    static constexpr uint32_t ALT = 4;
    static constexpr uint32_t CMD = 8;

    // The mask with the Cmd bit turned into the Ctrl bit; other bits stay.
    static constexpr uint32_t fold(uint32_t mask) { return (mask & CMD) ? (mask & ~CMD) | CTRL : mask; }
    // Whether two masks ask for the same modifiers once folded.
    static constexpr bool same(uint32_t a, uint32_t b) { return fold(a) == fold(b); }
};

} // namespace vesk
