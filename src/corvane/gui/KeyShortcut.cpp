#include "corvane/gui/KeyShortcut.h"

#include "corvane/platform/core/Input.h"
#include "corvane/platform/core/ModifierMask.h"

namespace vesk {

namespace {

struct ModifierKey {
    uint16_t bit;
    Input::Key key;
};

// In the order the shortcut texts name them.
constexpr ModifierKey sModifierKeys[] = {
    {KeyShortcut::KEY_SHORTCUT_SHIFT, Input::KEY_SHIFT},
    {KeyShortcut::KEY_SHORTCUT_CTRL, Input::KEY_CTRL},
    {KeyShortcut::KEY_SHORTCUT_ALT, Input::KEY_ALT},
    {KeyShortcut::KEY_SHORTCUT_CMD, Input::KEY_CMD},
};

// With countReleased, a modifier let go during the frame counts: it was still
// held when the key of a quick chord went down, since a whole chord may fall
// between two frames.
uint16_t modifierBits(const Input& input, bool countReleased)
{
    uint16_t held = 0;
    for (const ModifierKey& modifier : sModifierKeys) {
        const Input::ButtonState& state = input.keys[modifier.key];
        if (state.down || (countReleased && state.released))
            held |= modifier.bit;
    }
    return held;
}

} // namespace

bool KeyShortcut::applied(const Input& input) const
{
    if (mask == 0 || key == 0 || key >= Input::KEY_COUNT || !input.keys[key].pressed)
        return false;
    // A physical Ctrl holds both Ctrl and Cmd down, so the masks are compared
    // folded: a Cmd shortcut fires on Ctrl, and Ctrl+Cmd reads as Ctrl.
    return ModifierMask::same(mask & KEY_SHORTCUT_MODIFIERS, modifierBits(input, true));
}

void KeyShortcut::toString(std::string& text) const
{
    if (key == 0)
        return;
    // Folded, the Cmd bit shows as "Ctrl+", and once only beside a Ctrl bit.
    const uint32_t shown = ModifierMask::fold(mask);
    for (const ModifierKey& modifier : sModifierKeys) {
        if (shown & modifier.bit) {
            text += Input::getKeyName(modifier.key);
            text += '+';
        }
    }
    text += Input::getKeyName(key);
}

uint16_t KeyShortcut::heldModifiers(const Input& input)
{
    return modifierBits(input, false);
}

} // namespace vesk
