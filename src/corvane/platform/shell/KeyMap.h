#pragma once

#include <SDL_keyboard.h>

#include "corvane/platform/core/Input.h"

namespace vesk {

// Which of our keys a physical key is. The digit row goes by position on
// every layout; other keys are looked up by the character their key symbol
// stands for on a US keyboard, unshifted or shifted, and a letter key whose
// symbol is some other character (another layout's letters) is then
// recognised by its position. Keypad keys count
// as the characters they type. The modifier keys are not in the map: their
// state comes with every key event (keysym.mod).
class KeyMap
{
public:
    // KEY_NIL for a key that is not in the map.
    static Input::Key keyOf(const SDL_Keysym& keysym);
    // Whether the key is one of the modifier keys (Shift, Ctrl, Alt, the
    // logo keys, Caps Lock, AltGr), which the map leaves out on purpose.
    static bool isModifierKey(const SDL_Keysym& keysym);
    // Sets the states (with their edges) of Capslock, Shift, Ctrl, Alt and
    // Cmd from SDL's modifier state. Ctrl holds Cmd down as well; the logo keys set nothing.
    static void applyModifiers(uint16_t mod, Input& input);
    // Whether applying SDL's modifier state would press a modifier key that
    // is up in the record.
    static bool pressesModifier(uint16_t mod, const Input& input);

private:
    static Input::Key bySymbol(SDL_Keycode sym);
    static Input::Key byPosition(SDL_Scancode scancode);
    static bool isDigitRow(SDL_Scancode scancode);
};

} // namespace vesk
