#pragma once

#include <cstdint>
#include <string>

namespace vesk {

class Input;

// A key plus the modifiers that must be held with it, as menus show and run
// them. Passed by value.
struct KeyShortcut {
    static constexpr uint16_t KEY_SHORTCUT_SHIFT = 1;
    static constexpr uint16_t KEY_SHORTCUT_CTRL = 2;
    static constexpr uint16_t KEY_SHORTCUT_ALT = 4;
    static constexpr uint16_t KEY_SHORTCUT_CMD = 8;
    // The four modifier bits together.
    static constexpr uint16_t KEY_SHORTCUT_MODIFIERS = 15;
    // Non-zero, so that "no modifiers" differs from "no shortcut" (mask 0).
    static constexpr uint16_t KEY_SHORTCUT_NONE = 0x4000;

    uint16_t mask = 0;
    uint32_t key = 0;

    // Whether the key went down this frame with exactly the mask's modifiers
    // held (Cmd and Ctrl count as one). Mask 0 or key 0 never applies.
    bool applied(const Input& input) const;
    // Appends the text a menu shows, such as "Shift+Ctrl+S"; nothing for key 0.
    void toString(std::string& text) const;

    // The modifiers held in this frame's input as a mask (1 Shift, 2 Ctrl,
    // 4 Alt, 8 Cmd), unfolded.
    static uint16_t heldModifiers(const Input& input);
};

} // namespace vesk
