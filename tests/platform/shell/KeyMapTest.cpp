/*
 * Checks how KeyMap turns an SDL key symbol and scan code into one of the program's Input keys,
 * and how it applies SDL modifier state to Input. Three tables split every Input key into those a
 * US-keyboard key sets, those only the modifier state sets, and those nothing sets, and one test
 * checks each key appears exactly once among them. The other tests pin the choice rules. A symbol
 * that names a known character wins over the key's position. Letters and digits of other layouts
 * fall back to their position. Keypad keys act as their main-keyboard characters, and shifted US
 * characters map to their unshifted key. Ctrl sets both the Ctrl and Cmd keys.
 */
#include <gtest/gtest.h>

#include <set>

#include "corvane/platform/shell/KeyMap.h"

using vesk::Input;
using vesk::KeyMap;

namespace {

// A symbol and scan code as SDL would report them, with the Input key the map is expected to give.
struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Input::Key key;
};

// Every other field, including the modifier bits, stays zero, so the mapping can depend only on
// the symbol and the position given.
SDL_Keysym keysym(SDL_Keycode sym, SDL_Scancode scancode)
{
    SDL_Keysym result = {};
    result.sym = sym;
    result.scancode = scancode;
    return result;
}

// Every key that a key of a US keyboard sets, with the key's symbol and
// position.
const KeyCase sUSKeys[] = {
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Input::KEY_ESCAPE},
    {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, Input::KEY_TILDE},
    {SDLK_TAB, SDL_SCANCODE_TAB, Input::KEY_TAB},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, Input::KEY_SPACE},
    {SDLK_MINUS, SDL_SCANCODE_MINUS, Input::KEY_MINUS},
    {SDLK_EQUALS, SDL_SCANCODE_EQUALS, Input::KEY_EQUALS},
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Input::KEY_BACKSPACE},
    {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, Input::KEY_LEFT_BRACKET},
    {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, Input::KEY_RIGHT_BRACKET},
    {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, Input::KEY_BACKSLASH},
    {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, Input::KEY_SEMICOLON},
    {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, Input::KEY_QUOTE},
    {SDLK_RETURN, SDL_SCANCODE_RETURN, Input::KEY_RETURN},
    {SDLK_COMMA, SDL_SCANCODE_COMMA, Input::KEY_COMMA},
    {SDLK_PERIOD, SDL_SCANCODE_PERIOD, Input::KEY_PERIOD},
    {SDLK_SLASH, SDL_SCANCODE_SLASH, Input::KEY_SLASH},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, Input::KEY_DELETE},
    {SDLK_HOME, SDL_SCANCODE_HOME, Input::KEY_HOME},
    {SDLK_END, SDL_SCANCODE_END, Input::KEY_END},
    {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, Input::KEY_PAGE_UP},
    {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, Input::KEY_PAGE_DOWN},
    {SDLK_UP, SDL_SCANCODE_UP, Input::KEY_UP},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, Input::KEY_DOWN},
    {SDLK_LEFT, SDL_SCANCODE_LEFT, Input::KEY_LEFT},
    {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Input::KEY_RIGHT},
    {SDLK_F1, SDL_SCANCODE_F1, Input::KEY_F1},
    {SDLK_F2, SDL_SCANCODE_F2, Input::KEY_F2},
    {SDLK_F3, SDL_SCANCODE_F3, Input::KEY_F3},
    {SDLK_F4, SDL_SCANCODE_F4, Input::KEY_F4},
    {SDLK_F5, SDL_SCANCODE_F5, Input::KEY_F5},
    {SDLK_F6, SDL_SCANCODE_F6, Input::KEY_F6},
    {SDLK_F7, SDL_SCANCODE_F7, Input::KEY_F7},
    {SDLK_F8, SDL_SCANCODE_F8, Input::KEY_F8},
    {SDLK_F9, SDL_SCANCODE_F9, Input::KEY_F9},
    {SDLK_F10, SDL_SCANCODE_F10, Input::KEY_F10},
    {SDLK_F11, SDL_SCANCODE_F11, Input::KEY_F11},
    {SDLK_F12, SDL_SCANCODE_F12, Input::KEY_F12},
    {SDLK_0, SDL_SCANCODE_0, Input::KEY_0},
    {SDLK_1, SDL_SCANCODE_1, Input::KEY_1},
    {SDLK_2, SDL_SCANCODE_2, Input::KEY_2},
    {SDLK_3, SDL_SCANCODE_3, Input::KEY_3},
    {SDLK_4, SDL_SCANCODE_4, Input::KEY_4},
    {SDLK_5, SDL_SCANCODE_5, Input::KEY_5},
    {SDLK_6, SDL_SCANCODE_6, Input::KEY_6},
    {SDLK_7, SDL_SCANCODE_7, Input::KEY_7},
    {SDLK_8, SDL_SCANCODE_8, Input::KEY_8},
    {SDLK_9, SDL_SCANCODE_9, Input::KEY_9},
    {SDLK_a, SDL_SCANCODE_A, Input::KEY_A},
    {SDLK_b, SDL_SCANCODE_B, Input::KEY_B},
    {SDLK_c, SDL_SCANCODE_C, Input::KEY_C},
    {SDLK_d, SDL_SCANCODE_D, Input::KEY_D},
    {SDLK_e, SDL_SCANCODE_E, Input::KEY_E},
    {SDLK_f, SDL_SCANCODE_F, Input::KEY_F},
    {SDLK_g, SDL_SCANCODE_G, Input::KEY_G},
    {SDLK_h, SDL_SCANCODE_H, Input::KEY_H},
    {SDLK_i, SDL_SCANCODE_I, Input::KEY_I},
    {SDLK_j, SDL_SCANCODE_J, Input::KEY_J},
    {SDLK_k, SDL_SCANCODE_K, Input::KEY_K},
    {SDLK_l, SDL_SCANCODE_L, Input::KEY_L},
    {SDLK_m, SDL_SCANCODE_M, Input::KEY_M},
    {SDLK_n, SDL_SCANCODE_N, Input::KEY_N},
    {SDLK_o, SDL_SCANCODE_O, Input::KEY_O},
    {SDLK_p, SDL_SCANCODE_P, Input::KEY_P},
    {SDLK_q, SDL_SCANCODE_Q, Input::KEY_Q},
    {SDLK_r, SDL_SCANCODE_R, Input::KEY_R},
    {SDLK_s, SDL_SCANCODE_S, Input::KEY_S},
    {SDLK_t, SDL_SCANCODE_T, Input::KEY_T},
    {SDLK_u, SDL_SCANCODE_U, Input::KEY_U},
    {SDLK_v, SDL_SCANCODE_V, Input::KEY_V},
    {SDLK_w, SDL_SCANCODE_W, Input::KEY_W},
    {SDLK_x, SDL_SCANCODE_X, Input::KEY_X},
    {SDLK_y, SDL_SCANCODE_Y, Input::KEY_Y},
    {SDLK_z, SDL_SCANCODE_Z, Input::KEY_Z},
};

// Keys the modifier state sets, and keys no key sets: Nil, Ins and the
// keypad's own keys (the keypad types main-keyboard characters).
const Input::Key sModifierKeys[] = {Input::KEY_CAPSLOCK, Input::KEY_SHIFT, Input::KEY_CTRL, Input::KEY_ALT,
                                    Input::KEY_CMD};
// Together with the 73 US keys and the 5 modifier keys, these 8 make the 86 that the count test
// expects.
const Input::Key sUnsetKeys[] = {Input::KEY_NIL,          Input::KEY_INSERT,     Input::KEY_PAD_EQUALS,
                                 Input::KEY_PAD_DIVIDE,   Input::KEY_PAD_MULTIPLY, Input::KEY_PAD_PLUS,
                                 Input::KEY_PAD_MINUS,    Input::KEY_PAD_PERIOD};

} // namespace

// Each US key is given its own symbol and scan code; a failure names the expected key.
TEST(KeyMap, EveryUSKeyHasItsKey)
{
    for (const KeyCase& entry : sUSKeys)
        EXPECT_EQ(KeyMap::keyOf(keysym(entry.sym, entry.scancode)), entry.key) << Input::getKeyName(entry.key);
}

// A multiset rather than a set, so a key listed in two tables counts 2 instead of being merged.
// The size must equal KEY_COUNT and every value from 0 to KEY_COUNT - 1 must occur once, so the
// three tables exactly partition the keys (73 + 5 + 8 = 86).
TEST(KeyMap, TheTablesAccountForAll86Keys)
{
    std::multiset<uint32_t> keys;
    for (const KeyCase& entry : sUSKeys)
        keys.insert(entry.key);
    for (Input::Key key : sModifierKeys)
        keys.insert(key);
    for (Input::Key key : sUnsetKeys)
        keys.insert(key);
    ASSERT_EQ(keys.size(), size_t(Input::KEY_COUNT));
    for (uint32_t key = 0; key < Input::KEY_COUNT; ++key)
        EXPECT_EQ(keys.count(key), 1u) << key;
}

// The mapping must never produce a modifier key, Insert or a keypad key; those come only from the
// modifier state or not at all.
TEST(KeyMap, NoKeySetsTheModifierOrUnsetKeys)
{
    // Every scan code with the symbol SDL gives it by default, and every
    // character symbol at an unrelated position.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const SDL_Scancode code = static_cast<SDL_Scancode>(scancode);
        const Input::Key key = KeyMap::keyOf(keysym(SDL_SCANCODE_TO_KEYCODE(code), code));
        // The check takes CAPSLOCK through CMD as one contiguous run of Input::Key values, and
        // every value from PAD_EQUALS upward as the keypad keys.
        const bool modifierOrUnset = (key >= Input::KEY_CAPSLOCK && key <= Input::KEY_CMD) ||
                                     key == Input::KEY_INSERT || key >= Input::KEY_PAD_EQUALS;
        EXPECT_FALSE(modifierOrUnset) << scancode;
    }
    // Printable and control symbols 1 to 127 at no known position. Separate expectations make each
    // failure say which forbidden key was produced.
    for (SDL_Keycode sym = 1; sym < 128; ++sym) {
        const Input::Key key = KeyMap::keyOf(keysym(sym, SDL_SCANCODE_UNKNOWN));
        EXPECT_FALSE(key >= Input::KEY_CAPSLOCK && key <= Input::KEY_CMD) << sym;
        EXPECT_NE(key, Input::KEY_INSERT) << sym;
        EXPECT_LT(key, Input::KEY_PAD_EQUALS) << sym;
    }
}

// Each keypad key maps to the main-keyboard key of the same character: multiply gives KEY_8, where
// a US keyboard types '*', and Enter gives RETURN. Plus gives KEY_NIL, as the plus sign does
// elsewhere.
TEST(KeyMap, KeypadKeysActAsTheirCharacters)
{
    const KeyCase cases[] = {
        {SDLK_KP_0, SDL_SCANCODE_KP_0, Input::KEY_0},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, Input::KEY_5},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, Input::KEY_9},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, Input::KEY_PERIOD},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, Input::KEY_SLASH},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, Input::KEY_8},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, Input::KEY_MINUS},
        {SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, Input::KEY_EQUALS},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Input::KEY_RETURN},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, Input::KEY_NIL},
    };
    for (const KeyCase& entry : cases)
        EXPECT_EQ(KeyMap::keyOf(keysym(entry.sym, entry.scancode)), entry.key) << entry.sym;
}

// Symbols with no table entry, such as Cyrillic letters or French digit-row characters, are placed
// by their scan code. A symbol that is a table letter or character overrides the position: 'a' at
// the Q position gives KEY_A, and ',' at M gives KEY_COMMA. The fallback covers only letter and
// digit positions, so sharp s on the minus position gives KEY_NIL, as do Insert and F13.
TEST(KeyMap, OtherLayoutsFindLettersAndDigitsByPosition)
{
    const KeyCase cases[] = {
        {0x0444, SDL_SCANCODE_A, Input::KEY_A},           // Cyrillic ef
        {0x044F, SDL_SCANCODE_Z, Input::KEY_Z},           // Cyrillic ya
        {'&', SDL_SCANCODE_1, Input::KEY_1},              // French digit row
        {0xE9, SDL_SCANCODE_2, Input::KEY_2},             // e acute
        {0xE0, SDL_SCANCODE_0, Input::KEY_0},             // a grave
        {SDLK_a, SDL_SCANCODE_Q, Input::KEY_A},           // AZERTY: the symbol wins
        {SDLK_COMMA, SDL_SCANCODE_M, Input::KEY_COMMA},   // a table character wins too
        {0xDF, SDL_SCANCODE_MINUS, Input::KEY_NIL},       // sharp s: not a letter position
        {SDLK_PLUS, SDL_SCANCODE_EQUALS, Input::KEY_NIL}, // the plus sign has no key
        {SDLK_INSERT, SDL_SCANCODE_INSERT, Input::KEY_NIL},
        {SDLK_F13, SDL_SCANCODE_F13, Input::KEY_NIL},
    };
    for (const KeyCase& entry : cases)
        EXPECT_EQ(KeyMap::keyOf(keysym(entry.sym, entry.scancode)), entry.key) << entry.sym;
}

// Shifted US characters give their unshifted key whether the position is unknown or elsewhere, as
// on AZERTY: '!' at SLASH gives KEY_1. Digit-row positions override this, so '(' at an unknown
// position gives KEY_9 but at the 5 position gives KEY_5.
TEST(KeyMap, ShiftedCharactersOfAUSKeyboardHaveTheirKeys)
{
    // As symbols at no known position, and where an AZERTY layout reports them.
    const KeyCase cases[] = {
        {')', SDL_SCANCODE_UNKNOWN, Input::KEY_0},         {'!', SDL_SCANCODE_UNKNOWN, Input::KEY_1},
        {'@', SDL_SCANCODE_UNKNOWN, Input::KEY_2},         {'#', SDL_SCANCODE_UNKNOWN, Input::KEY_3},
        {'$', SDL_SCANCODE_UNKNOWN, Input::KEY_4},         {'%', SDL_SCANCODE_UNKNOWN, Input::KEY_5},
        {'^', SDL_SCANCODE_UNKNOWN, Input::KEY_6},         {'&', SDL_SCANCODE_UNKNOWN, Input::KEY_7},
        {'*', SDL_SCANCODE_UNKNOWN, Input::KEY_8},         {'(', SDL_SCANCODE_UNKNOWN, Input::KEY_9},
        {'~', SDL_SCANCODE_UNKNOWN, Input::KEY_TILDE},     {'_', SDL_SCANCODE_UNKNOWN, Input::KEY_MINUS},
        {'{', SDL_SCANCODE_UNKNOWN, Input::KEY_LEFT_BRACKET}, {'}', SDL_SCANCODE_UNKNOWN, Input::KEY_RIGHT_BRACKET},
        {'|', SDL_SCANCODE_UNKNOWN, Input::KEY_BACKSLASH}, {':', SDL_SCANCODE_UNKNOWN, Input::KEY_SEMICOLON},
        {'"', SDL_SCANCODE_UNKNOWN, Input::KEY_QUOTE},     {'<', SDL_SCANCODE_UNKNOWN, Input::KEY_COMMA},
        {'>', SDL_SCANCODE_UNKNOWN, Input::KEY_PERIOD},    {'?', SDL_SCANCODE_UNKNOWN, Input::KEY_SLASH},
        {'!', SDL_SCANCODE_SLASH, Input::KEY_1},           {')', SDL_SCANCODE_MINUS, Input::KEY_0},
        {':', SDL_SCANCODE_PERIOD, Input::KEY_SEMICOLON},  {'*', SDL_SCANCODE_BACKSLASH, Input::KEY_8},
        {'$', SDL_SCANCODE_RIGHTBRACKET, Input::KEY_4},
        // The French digit row stays the digits, though its symbols are in the table.
        {'(', SDL_SCANCODE_5, Input::KEY_5},               {'"', SDL_SCANCODE_3, Input::KEY_3},
    };
    for (const KeyCase& entry : cases)
        EXPECT_EQ(KeyMap::keyOf(keysym(entry.sym, entry.scancode)), entry.key) << char(entry.sym);
}

// Each case gives an SDL modifier mask and the down state expected for caps lock, shift, ctrl, alt
// and cmd.
TEST(KeyMap, ModifiersSetTheirKeysAndCtrlHoldsCmd)
{
    struct ModCase {
        uint16_t mod;
        bool capslock, shift, ctrl, alt, cmd;
    };
    const ModCase cases[] = {
        {KMOD_NONE, false, false, false, false, false}, {KMOD_CAPS, true, false, false, false, false},
        {KMOD_LSHIFT, false, true, false, false, false}, {KMOD_RSHIFT, false, true, false, false, false},
        {KMOD_LCTRL, false, false, true, false, true},  {KMOD_RCTRL, false, false, true, false, true},
        {KMOD_LALT, false, false, false, true, false},  {KMOD_RALT, false, false, false, true, false},
        {KMOD_LGUI, false, false, false, false, false}, {KMOD_RGUI | KMOD_NUM, false, false, false, false, false},
        {KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT, false, true, true, true, true},
    };
    // Every key starts down, so the test can see applyModifiers clear a modifier missing from the
    // mask, and leave the other keys alone. Left and right variants behave alike, the GUI key sets
    // nothing and num lock is ignored.
    for (const ModCase& entry : cases) {
        Input input;
        for (Input::ButtonState& key : input.keys)
            key.down = true;
        KeyMap::applyModifiers(entry.mod, input);
        EXPECT_EQ(input.keys[Input::KEY_CAPSLOCK].down, entry.capslock) << entry.mod;
        EXPECT_EQ(input.keys[Input::KEY_SHIFT].down, entry.shift) << entry.mod;
        EXPECT_EQ(input.keys[Input::KEY_CTRL].down, entry.ctrl) << entry.mod;
        EXPECT_EQ(input.keys[Input::KEY_ALT].down, entry.alt) << entry.mod;
        EXPECT_EQ(input.keys[Input::KEY_CMD].down, entry.cmd) << entry.mod;
        // Other keys are left as they were.
        EXPECT_TRUE(input.keys[Input::KEY_A].down);
    }
}

// The eight shift, ctrl, alt and GUI keys, caps lock and mode count as modifiers; a letter,
// Insert, F13 and num lock do not.
TEST(KeyMap, ModifierKeysAreKnownAsSuch)
{
    const SDL_Scancode modifiers[] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LALT, SDL_SCANCODE_LGUI,
                                      SDL_SCANCODE_RCTRL, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RALT, SDL_SCANCODE_RGUI,
                                      SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_MODE};
    for (SDL_Scancode code : modifiers)
        EXPECT_TRUE(KeyMap::isModifierKey(keysym(SDL_SCANCODE_TO_KEYCODE(code), code))) << code;
    for (SDL_Scancode code : {SDL_SCANCODE_A, SDL_SCANCODE_INSERT, SDL_SCANCODE_F13, SDL_SCANCODE_NUMLOCKCLEAR})
        EXPECT_FALSE(KeyMap::isModifierKey(keysym(SDL_SCANCODE_TO_KEYCODE(code), code))) << code;
}
