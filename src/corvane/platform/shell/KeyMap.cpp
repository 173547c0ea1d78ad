#include "corvane/platform/shell/KeyMap.h"

namespace vesk {

namespace {

struct SymbolKey {
    SDL_Keycode sym;
    Input::Key key;
};

// Letters and digits are ranges (below); every other mapped symbol is here,
// unshifted and shifted characters of a US keyboard alike: some layouts
// report the shifted character as the key's symbol (AZERTY's "!", ")", ":",
// "*", "$"). The keypad's '*' types the shifted 8 of a US keyboard, so it is
// key 8, as a '*' typed anywhere else would be; the plus sign has no key.
constexpr SymbolKey sSymbolKeys[] = {
    {SDLK_RIGHTPAREN, Input::KEY_0},
    {SDLK_EXCLAIM, Input::KEY_1},
    {SDLK_AT, Input::KEY_2},
    {SDLK_HASH, Input::KEY_3},
    {SDLK_DOLLAR, Input::KEY_4},
    {SDLK_PERCENT, Input::KEY_5},
    {SDLK_CARET, Input::KEY_6},
    {SDLK_AMPERSAND, Input::KEY_7},
    {SDLK_ASTERISK, Input::KEY_8},
    {SDLK_LEFTPAREN, Input::KEY_9},
    {'~', Input::KEY_TILDE},
    {SDLK_UNDERSCORE, Input::KEY_MINUS},
    {'{', Input::KEY_LEFT_BRACKET},
    {'}', Input::KEY_RIGHT_BRACKET},
    {'|', Input::KEY_BACKSLASH},
    {SDLK_COLON, Input::KEY_SEMICOLON},
    {SDLK_QUOTEDBL, Input::KEY_QUOTE},
    {SDLK_LESS, Input::KEY_COMMA},
    {SDLK_GREATER, Input::KEY_PERIOD},
    {SDLK_QUESTION, Input::KEY_SLASH},
    {SDLK_ESCAPE, Input::KEY_ESCAPE},
    {SDLK_BACKQUOTE, Input::KEY_TILDE},
    {SDLK_TAB, Input::KEY_TAB},
    {SDLK_SPACE, Input::KEY_SPACE},
    {SDLK_MINUS, Input::KEY_MINUS},
    {SDLK_EQUALS, Input::KEY_EQUALS},
    {SDLK_BACKSPACE, Input::KEY_BACKSPACE},
    {SDLK_LEFTBRACKET, Input::KEY_LEFT_BRACKET},
    {SDLK_RIGHTBRACKET, Input::KEY_RIGHT_BRACKET},
    {SDLK_BACKSLASH, Input::KEY_BACKSLASH},
    {SDLK_SEMICOLON, Input::KEY_SEMICOLON},
    {SDLK_QUOTE, Input::KEY_QUOTE},
    {SDLK_RETURN, Input::KEY_RETURN},
    {SDLK_COMMA, Input::KEY_COMMA},
    {SDLK_PERIOD, Input::KEY_PERIOD},
    {SDLK_SLASH, Input::KEY_SLASH},
    {SDLK_DELETE, Input::KEY_DELETE},
    {SDLK_HOME, Input::KEY_HOME},
    {SDLK_END, Input::KEY_END},
    {SDLK_PAGEUP, Input::KEY_PAGE_UP},
    {SDLK_PAGEDOWN, Input::KEY_PAGE_DOWN},
    {SDLK_UP, Input::KEY_UP},
    {SDLK_DOWN, Input::KEY_DOWN},
    {SDLK_LEFT, Input::KEY_LEFT},
    {SDLK_RIGHT, Input::KEY_RIGHT},
    {SDLK_F1, Input::KEY_F1},
    {SDLK_F2, Input::KEY_F2},
    {SDLK_F3, Input::KEY_F3},
    {SDLK_F4, Input::KEY_F4},
    {SDLK_F5, Input::KEY_F5},
    {SDLK_F6, Input::KEY_F6},
    {SDLK_F7, Input::KEY_F7},
    {SDLK_F8, Input::KEY_F8},
    {SDLK_F9, Input::KEY_F9},
    {SDLK_F10, Input::KEY_F10},
    {SDLK_F11, Input::KEY_F11},
    {SDLK_F12, Input::KEY_F12},
    {SDLK_KP_0, Input::KEY_0},
    {SDLK_KP_1, Input::KEY_1},
    {SDLK_KP_2, Input::KEY_2},
    {SDLK_KP_3, Input::KEY_3},
    {SDLK_KP_4, Input::KEY_4},
    {SDLK_KP_5, Input::KEY_5},
    {SDLK_KP_6, Input::KEY_6},
    {SDLK_KP_7, Input::KEY_7},
    {SDLK_KP_8, Input::KEY_8},
    {SDLK_KP_9, Input::KEY_9},
    {SDLK_KP_PERIOD, Input::KEY_PERIOD},
    {SDLK_KP_DIVIDE, Input::KEY_SLASH},
    {SDLK_KP_MULTIPLY, Input::KEY_8},
    {SDLK_KP_MINUS, Input::KEY_MINUS},
    {SDLK_KP_EQUALS, Input::KEY_EQUALS},
    {SDLK_KP_ENTER, Input::KEY_RETURN},
};

struct ModifierKey {
    uint16_t mod;
    Input::Key key;
};

constexpr ModifierKey sModifierKeys[] = {
    {KMOD_CAPS, Input::KEY_CAPSLOCK}, {KMOD_SHIFT, Input::KEY_SHIFT}, {KMOD_CTRL, Input::KEY_CTRL},
    {KMOD_ALT, Input::KEY_ALT},       {KMOD_CTRL, Input::KEY_CMD},
};

Input::Key offsetKey(Input::Key first, int offset)
{
    return static_cast<Input::Key>(first + offset);
}

} // namespace

Input::Key KeyMap::keyOf(const SDL_Keysym& keysym)
{
    // The digit row is the digits on every layout, whatever its symbols
    // (the French row reports "&", "\"", "(" and the like, which the table
    // holds as other keys' shifted characters).
    if (isDigitRow(keysym.scancode))
        return byPosition(keysym.scancode);
    const Input::Key key = bySymbol(keysym.sym);
    return key != Input::KEY_NIL ? key : byPosition(keysym.scancode);
}

bool KeyMap::isDigitRow(SDL_Scancode scancode)
{
    return scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0;
}

bool KeyMap::isModifierKey(const SDL_Keysym& keysym)
{
    return (keysym.scancode >= SDL_SCANCODE_LCTRL && keysym.scancode <= SDL_SCANCODE_RGUI) ||
           keysym.scancode == SDL_SCANCODE_CAPSLOCK || keysym.scancode == SDL_SCANCODE_MODE;
}

void KeyMap::applyModifiers(uint16_t mod, Input& input)
{
    for (const ModifierKey& modifier : sModifierKeys)
        input.keys[modifier.key].set((mod & modifier.mod) != 0);
}

bool KeyMap::pressesModifier(uint16_t mod, const Input& input)
{
    for (const ModifierKey& modifier : sModifierKeys) {
        if ((mod & modifier.mod) != 0 && !input.keys[modifier.key].down)
            return true;
    }
    return false;
}

Input::Key KeyMap::bySymbol(SDL_Keycode sym)
{
    if (sym >= SDLK_a && sym <= SDLK_z)
        return offsetKey(Input::KEY_A, sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return offsetKey(Input::KEY_0, sym - SDLK_0);
    for (const SymbolKey& entry : sSymbolKeys) {
        if (entry.sym == sym)
            return entry.key;
    }
    return Input::KEY_NIL;
}

Input::Key KeyMap::byPosition(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return offsetKey(Input::KEY_A, scancode - SDL_SCANCODE_A);
    // The scan codes run 1 to 9, then 0, as the keys do.
    if (scancode == SDL_SCANCODE_0)
        return Input::KEY_0;
    if (isDigitRow(scancode))
        return offsetKey(Input::KEY_1, scancode - SDL_SCANCODE_1);
    return Input::KEY_NIL;
}

} // namespace vesk
