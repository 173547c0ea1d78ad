#include "corvane/platform/core/Input.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace vesk {

const char* const Input::sKeyNames[KEY_COUNT] = {
    "Nil", "Escape", "Tilde", "Tab", "Capslock", "Shift", "Ctrl", "Alt", "Cmd",
    "Space", "-", "=", "Backspace", "[", "]", "\\", ";", "'", "Return", ",", ".", "/",
    "Ins", "Del", "Home", "End", "PageUp", "PageDown", "Up", "Down", "Left", "Right",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "=", "/", "*", "+", "-", ".",
};

// In the order of Arrival.
const uint32_t Input::sBlockers[ARRIVAL_COUNT] = {
    // A press is read first: it waits after anything but key releases.
    HOLDS_PRESS | HOLDS_RELEASE | HOLDS_MOVE | HOLDS_WHEEL | HOLDS_KEY_PRESS | HOLDS_TEXT | HOLDS_DROP,
    // A release follows at most its press.
    HOLDS_RELEASE | HOLDS_MOVE | HOLDS_WHEEL | HOLDS_KEY_PRESS | HOLDS_TEXT | HOLDS_DROP,
    // A move: buttons act where the pointer is when the record is read.
    HOLDS_PRESS | HOLDS_RELEASE | HOLDS_WHEEL | HOLDS_KEY_PRESS | HOLDS_TEXT | HOLDS_DROP,
    // The wheel turns the control under the pointer after the move.
    HOLDS_KEY_PRESS | HOLDS_TEXT | HOLDS_DROP,
    // A key press: keys are offered in key order, and shortcuts count a
    // modifier let go in the record as held.
    HOLDS_KEY_PRESS | HOLDS_KEY_RELEASE | HOLDS_TEXT | HOLDS_DROP,
    // Text: Tab moves the focus after the text is offered.
    HOLDS_KEY_PRESS | HOLDS_DROP,
};

Input::~Input()
{
    freeDrops();
}

void Input::addFile(const char* path, int x, int y)
{
    FileDrop* drop = new FileDrop;
    drop->x = x;
    drop->y = y;
    drop->path = strdup(path);
    FileDrop** tail = &drops;
    while (*tail)
        tail = &(*tail)->next;
    *tail = drop;
}

void Input::addText(char c)
{
    if (!isTypable(c))
        return;
    const size_t length = std::strlen(text);
    if (length >= TEXT_CAPACITY - 1)
        return;
    text[length] = c;
    text[length + 1] = 0;
}

size_t Input::textRoom() const
{
    return TEXT_CAPACITY - 1 - std::strlen(text);
}

bool Input::canTake(Arrival arrival) const
{
    return (holdings() & sBlockers[arrival]) == 0;
}

uint32_t Input::holdings() const
{
    uint32_t held = 0;
    for (const ButtonState* button : {&mouse.left, &mouse.middle, &mouse.right}) {
        held |= button->pressed ? HOLDS_PRESS : 0u;
        held |= button->released ? HOLDS_RELEASE : 0u;
    }
    for (const ButtonState& key : keys) {
        held |= key.pressed ? HOLDS_KEY_PRESS : 0u;
        held |= key.released ? HOLDS_KEY_RELEASE : 0u;
    }
    held |= mouse.x != lastMouse.x || mouse.y != lastMouse.y ? HOLDS_MOVE : 0u;
    held |= mouse.wheel != 0 ? HOLDS_WHEEL : 0u;
    held |= text[0] ? HOLDS_TEXT : 0u;
    held |= drops ? HOLDS_DROP : 0u;
    return held;
}

void Input::ButtonState::set(bool isDown)
{
    if (isDown && !down)
        pressed = true;
    else if (!isDown && down)
        released = true;
    down = isDown;
}

void Input::buttonEdge(const ButtonState& previous, ButtonState& current)
{
    current.pressed = current.pressed || (!previous.down && current.down);
    current.released = current.released || (previous.down && !current.down);
    anyReleased = anyReleased || current.released;
}

void Input::finalize()
{
    for (uint32_t k = 0; k < KEY_COUNT; ++k)
        buttonEdge(lastKeys[k], keys[k]);
    buttonEdge(lastMouse.left, mouse.left);
    buttonEdge(lastMouse.middle, mouse.middle);
    buttonEdge(lastMouse.right, mouse.right);
    mouse.dx = mouse.x - lastMouse.x;
    mouse.dy = mouse.y - lastMouse.y;
}

void Input::prepare()
{
    lastMouse = mouse;
    std::memcpy(lastKeys, keys, sizeof(keys));
    for (ButtonState* button : {&mouse.left, &mouse.middle, &mouse.right})
        button->pressed = button->released = false;
    for (ButtonState& key : keys)
        key.pressed = key.released = false;
    anyReleased = false;
    text[0] = 0;
    mouse.wheel = 0;
    freeDrops();
}

void Input::releaseAll()
{
    // The edges are set at once: a modal panel ends in the middle of a
    // frame, after finalize(), and whoever reads the record after it in that
    // frame must see the gesture end.
    for (ButtonState* button : {&mouse.left, &mouse.middle, &mouse.right}) {
        anyReleased = anyReleased || button->down;
        button->set(false);
    }
    for (ButtonState& key : keys) {
        anyReleased = anyReleased || key.down;
        key.set(false);
    }
}

void Input::freeDrops()
{
    while (drops) {
        FileDrop* next = drops->next;
        std::free(drops->path);
        delete drops;
        drops = next;
    }
}

const char* Input::getKeyName(uint32_t key)
{
    return key < KEY_COUNT ? sKeyNames[key] : "";
}

} // namespace vesk
