#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

// One record of user input. The window shell writes events straight into the
// public fields as they arrive; finalize() turns raw states into edges,
// readers look at the record, and prepare() clears the per-read parts. A
// record is read at least once a frame, and sooner when the next event would
// not fit (canTake): readers see one edge per key and button and take a
// record's kinds of input in a fixed order, so a record must never hold two
// presses of one key, or a key typed after text, however slow the frame.
class Input
{
public:
    enum Key : uint32_t {
        KEY_NIL, KEY_ESCAPE, KEY_TILDE, KEY_TAB, KEY_CAPSLOCK, KEY_SHIFT, KEY_CTRL, KEY_ALT, KEY_CMD,
        KEY_SPACE, KEY_MINUS, KEY_EQUALS, KEY_BACKSPACE, KEY_LEFT_BRACKET, KEY_RIGHT_BRACKET,
        KEY_BACKSLASH, KEY_SEMICOLON, KEY_QUOTE, KEY_RETURN, KEY_COMMA, KEY_PERIOD, KEY_SLASH,
        KEY_INSERT, KEY_DELETE, KEY_HOME, KEY_END, KEY_PAGE_UP, KEY_PAGE_DOWN,
        KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT,
        KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12,
        KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
        KEY_PAD_EQUALS, KEY_PAD_DIVIDE, KEY_PAD_MULTIPLY, KEY_PAD_PLUS, KEY_PAD_MINUS, KEY_PAD_PERIOD,
        KEY_COUNT
    };

    struct ButtonState {
        bool down = false;
        bool pressed = false;
        bool released = false;

        // Writes a key's new state as its event brings it, with its edge: a
        // press and release that fall between two frames both show in the
        // next one, so a quick tap is never lost (mouse buttons set their
        // edges the same way). A repeated down (auto-repeat) makes no edge.
        void set(bool isDown);
    };

    struct MouseState {
        ButtonState left;
        ButtonState middle;
        ButtonState right;
        int32_t x = 0;
        int32_t y = 0;
        int32_t dx = 0;
        int32_t dy = 0;
        int32_t wheel = 0;

        // True while any button is held (not only when pressed this frame).
        bool anyPressed() const { return left.down || middle.down || right.down; }
    };

    struct FileDrop {
        int32_t x = -1;
        int32_t y = -1;
        char* path = nullptr;
        FileDrop* next = nullptr;
    };

    // What an event brings, for canTake. Key releases and drops fit any
    // record: no reader's order puts them before anything else.
    enum Arrival : uint32_t {
        ARRIVAL_PRESS,
        ARRIVAL_RELEASE,
        ARRIVAL_MOVE,
        ARRIVAL_WHEEL,
        ARRIVAL_KEY_PRESS,
        ARRIVAL_TEXT,
        ARRIVAL_COUNT
    };

    static constexpr int TEXT_CAPACITY = 128;

    MouseState mouse;
    bool anyReleased = false;
    ButtonState keys[KEY_COUNT];
    FileDrop* drops = nullptr;
    char text[TEXT_CAPACITY] = {};
    MouseState lastMouse;
    ButtonState lastKeys[KEY_COUNT];

    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input();

    // Appends a copy of path with its drop position ((-1, -1) when the
    // operating system handed the file over without a drop).
    void addFile(const char* path, int x, int y);
    // Appends one typed character when it is typable and there is room.
    void addText(char c);
    // What typing can enter: printable ASCII (32-126).
    static bool isTypable(char c) { return c >= 32 && c <= 126; }
    // How many more characters the text takes.
    size_t textRoom() const;
    // Whether the record, as it stands, can take an event that brings the
    // arrival without a reader seeing it merged with what the record holds
    // or ahead of something that came before it. Readers take a record in
    // this order: a button press, a release, the pointer's move, the wheel,
    // a key press or typed text, drops; the Tab key's focus move and the
    // shortcuts come after the text. So a record holds at most one button
    // press and one release, the press first; a button event only where
    // the pointer already was when the record began; no move after a
    // button; one key press, after no key release (a chord's modifier let
    // go counts as held for its key); text only without a key press; and
    // nothing but drops and key releases after a drop.
    bool canTake(Arrival arrival) const;

    void finalize();
    void prepare();
    // Lets go of every key and mouse button, as if each were released now:
    // the releases show in the record at once, and through the next
    // finalize() when called between frames. Used where the window missed
    // the real releases (a modal panel held the events, focus went away).
    void releaseAll();
    void buttonEdge(const ButtonState& previous, ButtonState& current);

    // Display name of a key; "" for a value outside the enumeration.
    static const char* getKeyName(uint32_t key);

private:
    // What a record holds, as bits, for canTake.
    static constexpr uint32_t HOLDS_PRESS = 1;
    static constexpr uint32_t HOLDS_RELEASE = 2;
    static constexpr uint32_t HOLDS_MOVE = 4;
    static constexpr uint32_t HOLDS_WHEEL = 8;
    static constexpr uint32_t HOLDS_KEY_PRESS = 16;
    static constexpr uint32_t HOLDS_KEY_RELEASE = 32;
    static constexpr uint32_t HOLDS_TEXT = 64;
    static constexpr uint32_t HOLDS_DROP = 128;

    uint32_t holdings() const;
    void freeDrops();

    // Per arrival, what a record must not hold to take it.
    static const uint32_t sBlockers[ARRIVAL_COUNT];

    static const char* const sKeyNames[KEY_COUNT];
};

} // namespace vesk
