/*
 * Feeds EventTranslator::translate hand-built SDL events against one fixed Frame for the main
 * window and checks what lands in Input: key states and edges, typed text, wheel, buttons, pointer
 * positions measured from the window's bottom, file drops, close requests and focus loss. A
 * translator given a read callback calls it when the record cannot take the next event, and the
 * tests treat a frame as Input::finalize before reading and Input::prepare after. SDLKeyEvents
 * rebuilds what SDL's X11 layer queues for raw X key events, each event led by its X report, so
 * the burst cases check that repeats and real repeated presses are told apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "corvane/platform/shell/EventTranslator.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/services/ModalScope.h"

// Last: the X11 headers it brings define plain names as macros.
#include <SDL_syswm.h>

using vesk::EventTranslator;
using vesk::Input;

namespace {

// SDL window ids: sFrame names MAIN_WINDOW as the program's window, and events carrying
// OTHER_WINDOW must leave Input untouched.
constexpr uint32_t MAIN_WINDOW = 7;
constexpr uint32_t OTHER_WINDOW = 8;
// The window system's own ids of the two windows.
constexpr Window MAIN_X_WINDOW = 0x1200007;
// Only the burst case whose release goes to the progress window uses this id.
constexpr Window OTHER_X_WINDOW = 0x1400003;
// The main window at (100, 50) on the screen, 300 points high.
const EventTranslator::Frame sFrame = {MAIN_WINDOW, 100, 50, 300, MAIN_X_WINDOW};

// The pointer stands at (150, 80) on the screen: (50, 30) in the window.
uint32_t stubPointer(int* x, int* y)
{
    *x = 150;
    *y = 80;
    // The zero return is the button mask, so no button is reported held.
    return 0;
}

// Starts zeroed, so any field not set here is 0; the state follows the type, so a KEYUP is always
// marked released.
SDL_Event keyEvent(uint32_t type, SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod, bool repeat = false)
{
    SDL_Event event = {};
    event.type = type;
    event.key.windowID = MAIN_WINDOW;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // A set repeat marks the key-down as an auto-repeat, which must add no press edge and no text.
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
}

// Copying at most sizeof - 1 bytes leaves the last byte as the initialiser's zero, so a longer
// text is cut and still ends in a terminator.
SDL_Event textEvent(const char* text)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = MAIN_WINDOW;
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

// A key event as the X server reports it: a press or release of the key
// that types the character, its time stamp, the window it went to.
struct XKey {
    // KeyPress or KeyRelease, as Xlib defines them.
    int type;
    // The character the key types, or a sign from sKeysWithoutText; it also becomes the X keycode.
    char key;
    // Milliseconds; pressFollows compares these to decide whether SDL drops a release.
    uint32_t time;
    // Defaults to the main window; only a release sent elsewhere sets OTHER_X_WINDOW.
    Window window = MAIN_X_WINDOW;
};

// Each character's key tapped, all in one millisecond, as a typing tool sends
// them.
std::vector<XKey> burst(const std::string& keys, uint32_t time)
{
    // For example, burst("11", 5000) gives press '1', release '1', press '1', release '1', all
    // stamped 5000.
    std::vector<XKey> events;
    for (const char key : keys) {
        events.push_back({KeyPress, key, time});
        events.push_back({KeyRelease, key, time});
    }
    return events;
}

// Keys that type no character, each written in the rows as a sign of its own.
struct KeyWithoutText {
    // The character standing for the key in a case's string.
    char sign;
    SDL_Keycode sym;
    SDL_Scancode scancode;
};
// Four signs; any character not listed here is treated as one that types itself.
const KeyWithoutText sKeysWithoutText[] = {
    {'<', SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {'>', SDLK_END, SDL_SCANCODE_END},
    {'^', SDLK_HOME, SDL_SCANCODE_HOME},
    {'\n', SDLK_RETURN, SDL_SCANCODE_RETURN},
};

// Linear search; null means the character types text.
const KeyWithoutText* withoutText(char key)
{
    for (const KeyWithoutText& entry : sKeysWithoutText) {
        if (entry.sign == key)
            return &entry;
    }
    // Null tells callers the key types its character.
    return nullptr;
}

// Printable ASCII characters have SDL keycodes equal to their codes, so the character serves as
// its own sym; the cast to unsigned char keeps bytes above 127 from going negative.
SDL_Keycode symOf(char key)
{
    const KeyWithoutText* named = withoutText(key);
    return named ? named->sym : static_cast<unsigned char>(key);
}

// Letters map onto SDL's consecutive scancodes from A; digits '1' to '9' run on from
// SDL_SCANCODE_1, while '0' comes after '9' in SDL's order and needs its own case.
SDL_Scancode scancodeOf(char key)
{
    if (const KeyWithoutText* named = withoutText(key))
        return named->scancode;
    if (key >= 'a' && key <= 'z')
        return SDL_Scancode(SDL_SCANCODE_A + (key - 'a'));
    return key == '0' ? SDL_SCANCODE_0 : SDL_Scancode(SDL_SCANCODE_1 + (key - '1'));
}

// The events SDL 2.26's X11 layer queues for X key events that all wait at
// once. Each X event's report comes first. A press makes a key-down, marked
// a repeat while SDL holds the key down, then its text (none for a key that
// types no character: SDL drops control characters). A release makes a
// key-up, unless a press of the same key stamped at most a millisecond later
// waits: SDL then drops the release as an auto-repeat's (X11_KeyRepeat).
class SDLKeyEvents
{
public:
    // Walks the X events in order and appends each one's report, then the SDL events that event
    // yields, so every report stays just ahead of its key events.
    explicit SDLKeyEvents(const std::vector<XKey>& keys)
    {
        // Keys SDL holds down; a press of a key still in the set is a repeat.
        std::set<char> down;
        for (size_t i = 0; i < keys.size(); ++i) {
            const XKey& key = keys[i];
            report(key);
            // Only the main X window maps to MAIN_WINDOW; any other maps to OTHER_WINDOW.
            const uint32_t windowId = key.window == MAIN_X_WINDOW ? MAIN_WINDOW : OTHER_WINDOW;
            const SDL_Keycode sym = symOf(key.key);
            if (key.type == KeyPress) {
                // insert's second is false when the key was already held, so burst("11") makes its
                // second press a repeat, since the release between them is dropped.
                const bool repeat = !down.insert(key.key).second;
                mEvents.push_back(keyEvent(SDL_KEYDOWN, sym, scancodeOf(key.key), KMOD_NONE, repeat));
                mEvents.back().key.windowID = windowId;
                // Keys that type nothing get a key-down and no text event.
                if (!withoutText(key.key)) {
                    const char text[] = {key.key, 0};
                    mEvents.push_back(textEvent(text));
                    mEvents.back().text.windowID = windowId;
                }
            } else if (!pressFollows(keys, i)) {
                // Erased only on a kept release, so the next press of this key is fresh.
                down.erase(key.key);
                mEvents.push_back(keyEvent(SDL_KEYUP, sym, scancodeOf(key.key), KMOD_NONE));
                mEvents.back().key.windowID = windowId;
            }
        }
    }

    const std::vector<SDL_Event>& events() const { return mEvents; }

private:
    // Scans every later event, not just the next, and ignores the window: in the progress-window
    // case the release to OTHER_X_WINDOW is dropped because a press of '1' at 5000 follows. The
    // unsigned difference accepts the same millisecond or one later; a later event stamped earlier
    // wraps to a large value and does not count.
    static bool pressFollows(const std::vector<XKey>& keys, size_t release)
    {
        for (size_t i = release + 1; i < keys.size(); ++i) {
            if (keys[i].type == KeyPress && keys[i].key == keys[release].key &&
                keys[i].time - keys[release].time < 2)
                return true;
        }
        // No close press waits, so SDL keeps the release as a key-up.
        return false;
    }

    void report(const XKey& key)
    {
        // emplace_back on a deque never moves earlier elements, so each event's msg pointer stays
        // valid as reports are added.
        SDL_SysWMmsg& message = mReports.emplace_back();
        message = {};
        message.subsystem = SDL_SYSWM_X11;
        XKeyEvent& event = message.msg.x11.event.xkey;
        event.type = key.type;
        event.window = key.window;
        // Each character gives a distinct keycode, and every press of one character shares it.
        event.keycode = static_cast<unsigned char>(key.key);
        event.time = key.time;
        SDL_Event reported = {};
        reported.type = SDL_SYSWMEVENT;
        reported.syswm.msg = &message;
        // The report goes into the same queue as the key events, in the position SDL would give
        // it.
        mEvents.push_back(reported);
    }

    // Stable: the events point at their reports.
    std::deque<SDL_SysWMmsg> mReports;
    // The reports' addresses are taken during construction, so these events stay tied to this
    // object's reports.
    std::vector<SDL_Event> mEvents;
};

// Window coordinates with y growing downward, as SDL gives them; the translator measures y from
// the bottom.
SDL_Event buttonEvent(uint32_t type, uint8_t button, int x, int y)
{
    SDL_Event event = {};
    event.type = type;
    event.button.windowID = MAIN_WINDOW;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// y is preciseY truncated; the wheel test's 0.25 giving 2 shows the translator uses preciseY.
SDL_Event wheelEvent(float preciseY, uint32_t direction)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = MAIN_WINDOW;
    event.wheel.preciseY = preciseY;
    event.wheel.y = static_cast<int>(preciseY);
    event.wheel.direction = direction;
    return event;
}

// The path stays owned by the caller's array; a window id of 0 is a drop tied to no window.
SDL_Event dropEvent(char* file, uint32_t windowId)
{
    SDL_Event event = {};
    event.type = SDL_DROPFILE;
    event.drop.file = file;
    event.drop.windowID = windowId;
    return event;
}

SDL_Event windowEvent(uint8_t what, uint32_t windowId)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = what;
    return event;
}

SDL_Event motionEvent(int x, int y)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = MAIN_WINDOW;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// True when any key is held or has an edge; mouse buttons are not checked.
bool anyKeyDown(const Input& input)
{
    for (const Input::ButtonState& key : input.keys) {
        if (key.down || key.pressed || key.released)
            return true;
    }
    return false;
}

} // namespace

// Both the press and its release reach Input before any frame reads it.
TEST(EventTranslator, KeysSetTheirStateAndEdgesAsTheyArrive)
{
    EventTranslator translator;
    Input input;
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_NONE), sFrame, input);
    EXPECT_TRUE(input.keys[Input::KEY_Q].down);
    EXPECT_TRUE(input.keys[Input::KEY_Q].pressed);
    EXPECT_FALSE(input.keys[Input::KEY_Q].released);
    translator.translate(keyEvent(SDL_KEYUP, SDLK_q, SDL_SCANCODE_Q, KMOD_NONE), sFrame, input);
    EXPECT_FALSE(input.keys[Input::KEY_Q].down);
    EXPECT_TRUE(input.keys[Input::KEY_Q].pressed) << "a tap between two frames keeps its press";
    EXPECT_TRUE(input.keys[Input::KEY_Q].released);
    // Backspace and Delete are two keys here.
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE), sFrame, input);
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE), sFrame, input);
    EXPECT_TRUE(input.keys[Input::KEY_BACKSPACE].down);
    EXPECT_TRUE(input.keys[Input::KEY_DELETE].down);
}

// Each finalize and prepare pair stands for one frame's read.
TEST(EventTranslator, AHeldKeyPressesOnceAndItsRepeatsMakeNoEdge)
{
    EventTranslator translator;
    Input input;
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE), sFrame, input);
    input.finalize();
    EXPECT_TRUE(input.keys[Input::KEY_LEFT].pressed);
    // prepare clears the edges, so the repeat below is the only thing that could set pressed
    // again.
    input.prepare();
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, true), sFrame, input);
    input.finalize();
    EXPECT_TRUE(input.keys[Input::KEY_LEFT].down);
    EXPECT_FALSE(input.keys[Input::KEY_LEFT].pressed);
    input.prepare();
    translator.translate(keyEvent(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE), sFrame, input);
    input.finalize();
    EXPECT_FALSE(input.keys[Input::KEY_LEFT].pressed);
    EXPECT_TRUE(input.keys[Input::KEY_LEFT].released);
}

// Keys that come again within a burst (a tool that types, a macro keyboard)
// or are held, fed as SDL 2.26's X11 layer hands them on: the text typed and
// the presses that the readers see. In the rows '<' is BackSpace, '>' End,
// '^' Home and '\n' Return: keys that type nothing.
TEST(EventTranslator, AKeyPressedAgainInABurstIsANewPressAndAHeldKeyIsOne)
{
    // typed is the text all passes read together, and presses counts pressed edges summed over
    // every pass.
    const struct {
        const char* name;
        std::vector<XKey> keys;
        const char* typed;
        int presses;
    } cases[] = {
        {"a key again after another key", burst("101", 5000), "101", 3},
        {"two keys, each again", burst("abab", 5000), "abab", 4},
        {"a key again after two others", burst("1abc1", 5000), "1abc1", 5},
        {"a key after itself: its release and press share a time stamp, as a server's repeat's do",
         burst("11", 5000), "11", 2},
        {"a key after itself, then held on a server that reports no releases while a key is held",
         {{KeyPress, 'a', 1000}, {KeyRelease, 'a', 1000}, {KeyPress, 'a', 1000}, {KeyPress, 'a', 1660},
          {KeyPress, 'a', 1700}, {KeyRelease, 'a', 1720}},
         "aa", 2},
        {"a key held on a server that pairs a release with each repeat",
         {{KeyPress, 'a', 1000}, {KeyRelease, 'a', 1660}, {KeyPress, 'a', 1660}, {KeyRelease, 'a', 1700},
          {KeyPress, 'a', 1700}, {KeyRelease, 'a', 1740}},
         "a", 1},
        {"a burst whose last key is then held on such a server",
         {{KeyPress, '1', 5000}, {KeyRelease, '1', 5000}, {KeyPress, '0', 5000}, {KeyRelease, '0', 5000},
          {KeyPress, '1', 5000}, {KeyRelease, '1', 5500}, {KeyPress, '1', 5500}, {KeyRelease, '1', 5540},
          {KeyPress, '1', 5540}, {KeyRelease, '1', 5560}},
         "101", 3},
        {"a release that went to another window (the progress window)",
         {{KeyPress, '1', 5000}, {KeyRelease, '1', 5000, OTHER_X_WINDOW}, {KeyPress, '1', 5000}},
         "1", 1},
        {"keys that type nothing, each again: End, then BackSpace three times", burst("><<<", 5000), "", 4},
        {"a box's end taken back and typed over, then Return", burst("><<<3001\n", 5000), "3001", 9},
        {"BackSpace again between characters", burst("ab<<c<", 5000), "abc", 6},
        {"Home and End, each again after the other", burst("^>^>", 5000), "", 4},
        {"BackSpace held on a server that pairs a release with each repeat",
         {{KeyPress, '<', 1000}, {KeyRelease, '<', 1660}, {KeyPress, '<', 1660}, {KeyRelease, '<', 1700},
          {KeyPress, '<', 1700}, {KeyRelease, '<', 1740}},
         "", 1},
    };
    // Each case starts from a fresh translator and Input, so no held key carries over.
    for (const auto& entry : cases) {
        std::string typed;
        int presses = 0;
        // Runs both as the translator's callback and once at the end; a key pressed in two passes
        // counts twice, which is how a real second press shows.
        const auto read = [&](Input& input) {
            input.finalize();
            typed += input.text;
            for (const Input::ButtonState& key : input.keys)
                presses += key.pressed ? 1 : 0;
            input.prepare();
        };
        // stubPointer is passed only because the read callback is the second argument.
        EventTranslator translator(stubPointer, read);
        Input input;
        // The case "held on a server that pairs a release with each repeat" becomes down, text,
        // repeat down, text, repeat down, text, up, because both releases at 1660 and 1700 are
        // followed by a press in the same millisecond; the expected "a" and one press show the
        // repeats add nothing.
        const SDLKeyEvents events(entry.keys);
        for (const SDL_Event& event : events.events())
            translator.translate(event, sFrame, input);
        // Collects what the last events left in the record.
        read(input);
        EXPECT_EQ(typed, entry.typed) << entry.name;
        EXPECT_EQ(presses, entry.presses) << entry.name;
    }
}

// Shift and Ctrl arrive as key events with the modifier already in mod, as SDL sends them.
TEST(EventTranslator, ShiftOneTypesAnExclamationMarkAndCtrlSTypesNothing)
{
    EventTranslator translator;
    Input input;
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), sFrame, input);
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT), sFrame, input);
    translator.translate(textEvent("!"), sFrame, input);
    EXPECT_TRUE(input.keys[Input::KEY_SHIFT].down);
    EXPECT_TRUE(input.keys[Input::KEY_1].down);
    EXPECT_STREQ(input.text, "!");
    // Held: the repeats type nothing more.
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, true), sFrame, input);
    translator.translate(textEvent("!"), sFrame, input);
    EXPECT_STREQ(input.text, "!");
    translator.translate(keyEvent(SDL_KEYUP, SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT), sFrame, input);
    translator.translate(keyEvent(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE), sFrame, input);
    EXPECT_FALSE(input.keys[Input::KEY_SHIFT].down);

    // Ctrl is held from here; its text event must be dropped.
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL), sFrame, input);
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL), sFrame, input);
    translator.translate(textEvent("s"), sFrame, input);
    EXPECT_TRUE(input.keys[Input::KEY_S].down);
    EXPECT_TRUE(input.keys[Input::KEY_CTRL].down);
    // Ctrl also holds KEY_CMD, so a shortcut read as Cmd fires from either key.
    EXPECT_TRUE(input.keys[Input::KEY_CMD].down);
    EXPECT_STREQ(input.text, "!");
}

TEST(EventTranslator, TextIsPrintableASCIIFromFreshKeysWithoutCtrlOrAlt)
{
    struct TextCase {
        uint16_t mod;
        bool repeat;
        const char* typed;
        const char* expected;
    };
    // The e acute is dropped whole, tab and DEL are stripped, a repeat or Ctrl or Alt in either
    // hand blocks the text, and GUI does not.
    const TextCase cases[] = {
        {KMOD_NONE, false, "a", "a"},
        {KMOD_LSHIFT, false, "A", "A"},
        {KMOD_CAPS, false, "A", "A"},
        {KMOD_NONE, false, " ~", " ~"},
        {KMOD_NONE, false, "\xc3\xa9", ""}, // e acute: not ASCII
        {KMOD_NONE, false, "a\tb\x7f", "ab"},
        {KMOD_NONE, true, "a", ""},
        {KMOD_LCTRL, false, "a", ""},
        {KMOD_RCTRL, false, "a", ""},
        {KMOD_LALT, false, "a", ""},
        {KMOD_RALT, false, "@", ""},
        {KMOD_LGUI, false, "a", "a"},
    };
    // A fresh translator per case keeps a blocked case from affecting the next.
    for (const TextCase& entry : cases) {
        EventTranslator translator;
        Input input;
        translator.translate(keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, entry.mod, entry.repeat), sFrame, input);
        translator.translate(textEvent(entry.typed), sFrame, input);
        EXPECT_STREQ(input.text, entry.expected) << entry.typed << " " << entry.mod;
    }
}

// Five chunks of 30 offer 150 characters; only the first 127 stay.
TEST(EventTranslator, TextStopsAt127Characters)
{
    EventTranslator translator;
    Input input;
    const std::string chunk(30, 'x');
    for (int i = 0; i < 5; ++i) {
        // A fresh key-down before each chunk, since text only follows a key that is not a repeat.
        translator.translate(keyEvent(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, KMOD_NONE), sFrame, input);
        translator.translate(textEvent(chunk.c_str()), sFrame, input);
    }
    EXPECT_EQ(std::strlen(input.text), 127u);
}

TEST(EventTranslator, UnmappedKeysWriteNothingAndAreLogged)
{
    // Keys the translator has no Input slot for.
    const SDL_Keycode unmapped[] = {SDLK_INSERT, SDLK_KP_PLUS, SDLK_PLUS, SDLK_F13, SDLK_PRINTSCREEN};
    for (SDL_Keycode sym : unmapped) {
        EventTranslator translator;
        Input input;
        // gtest's internal capture, used here to read the log line written to stderr.
        testing::internal::CaptureStderr();
        translator.translate(keyEvent(SDL_KEYDOWN, sym, SDL_SCANCODE_UNKNOWN, KMOD_NONE), sFrame, input);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(anyKeyDown(input)) << sym;
        // The log line gives the numeric SDL keycode.
        EXPECT_EQ(logged, "unhandled key code: " + std::to_string(sym) + "\n");
    }
    // Modifier keys are handled through the modifier state, and not logged.
    EventTranslator translator;
    Input input;
    testing::internal::CaptureStderr();
    // Left GUI sets no key slot either, yet it is the one key here that writes no log line.
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_LGUI, SDL_SCANCODE_LGUI, KMOD_LGUI), sFrame, input);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(anyKeyDown(input));
}

TEST(EventTranslator, WheelAddsTenTimesEachDeltaTruncated)
{
    struct WheelCase {
        float delta;
        uint32_t direction;
        int32_t expected;
    };
    // Each delta is multiplied by ten and truncated toward zero: 0.25 gives 2.5 and then 2, -0.05
    // gives -0.5 and then 0; FLIPPED negates, so -0.25 adds 2.
    const WheelCase cases[] = {
        {0.25f, SDL_MOUSEWHEEL_NORMAL, 2},   {-0.05f, SDL_MOUSEWHEEL_NORMAL, 0},  {-0.25f, SDL_MOUSEWHEEL_NORMAL, -2},
        {0.05f, SDL_MOUSEWHEEL_NORMAL, 0},   {1.0f, SDL_MOUSEWHEEL_NORMAL, 10},   {-3.0f, SDL_MOUSEWHEEL_NORMAL, -30},
        {0.7f, SDL_MOUSEWHEEL_NORMAL, 7},    {1.0f, SDL_MOUSEWHEEL_FLIPPED, -10}, {-0.25f, SDL_MOUSEWHEEL_FLIPPED, 2},
    };
    for (const WheelCase& entry : cases) {
        EventTranslator translator;
        Input input;
        // Starts at 5 to show the wheel adds to what is already there.
        input.mouse.wheel = 5;
        translator.translate(wheelEvent(entry.delta, entry.direction), sFrame, input);
        EXPECT_EQ(input.mouse.wheel, 5 + entry.expected) << entry.delta;
    }
}

TEST(EventTranslator, ButtonsSetTheirEdgesAtTheFlippedPosition)
{
    struct ButtonCase {
        uint8_t button;
        Input::ButtonState Input::MouseState::*state;
    };
    // X1 and X2 land on the middle button.
    const ButtonCase cases[] = {
        {SDL_BUTTON_LEFT, &Input::MouseState::left},   {SDL_BUTTON_RIGHT, &Input::MouseState::right},
        {SDL_BUTTON_MIDDLE, &Input::MouseState::middle}, {SDL_BUTTON_X1, &Input::MouseState::middle},
        {SDL_BUTTON_X2, &Input::MouseState::middle},
    };
    for (const ButtonCase& entry : cases) {
        EventTranslator translator;
        Input input;
        translator.translate(buttonEvent(SDL_MOUSEBUTTONDOWN, entry.button, 10, 280), sFrame, input);
        const Input::ButtonState& button = input.mouse.*entry.state;
        EXPECT_TRUE(button.down);
        EXPECT_TRUE(button.pressed);
        EXPECT_EQ(input.mouse.x, 10);
        // Flipped within the 300-high window: 300 - 1 - 280 = 19.
        EXPECT_EQ(input.mouse.y, 19);
        translator.translate(buttonEvent(SDL_MOUSEBUTTONUP, entry.button, 12, 0), sFrame, input);
        EXPECT_EQ(input.mouse.x, 12);
        // y 0 at the top flips to 299, the bottom row counted from 0.
        EXPECT_EQ(input.mouse.y, 299);
        // Down and up before the frame: the frame sees a click.
        input.finalize();
        EXPECT_FALSE(button.down);
        EXPECT_TRUE(button.pressed);
        EXPECT_TRUE(button.released);
        // Only the one mapped button took the click; the other two saw nothing.
        const int held = input.mouse.left.down + input.mouse.middle.down + input.mouse.right.down;
        const int pressed = input.mouse.left.pressed + input.mouse.middle.pressed + input.mouse.right.pressed;
        EXPECT_EQ(held, 0);
        EXPECT_EQ(pressed, 1) << int(entry.button);
    }
}

TEST(EventTranslator, MotionMovesThePointer)
{
    EventTranslator translator;
    Input input;
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = MAIN_WINDOW;
    event.motion.x = 10;
    event.motion.y = 280;
    translator.translate(event, sFrame, input);
    EXPECT_EQ(input.mouse.x, 10);
    // The same flip as buttons: 300 - 1 - 280 = 19.
    EXPECT_EQ(input.mouse.y, 19);
}

TEST(EventTranslator, DropsTakeThePointerInTheWindow)
{
    // stubPointer puts the pointer at (150, 80) on the screen, so drops on the main window take
    // its position.
    EventTranslator translator(stubPointer);
    Input input;
    char first[] = "/models/lamp.obj";
    char second[] = "/skies/dusk.cvsky";
    char opened[] = "/scenes/desk.cvscene";
    char elsewhere[] = "/elsewhere.png";
    translator.translate(dropEvent(first, MAIN_WINDOW), sFrame, input);
    translator.translate(dropEvent(second, MAIN_WINDOW), sFrame, input);
    translator.translate(dropEvent(opened, 0), sFrame, input);
    // A drop on another window is left out of the list.
    translator.translate(dropEvent(elsewhere, OTHER_WINDOW), sFrame, input);
    struct Expected {
        const char* path;
        int x, y;
    };
    // Screen (150, 80) less the window's (100, 50) is (50, 30), and y flips to 300 - 1 - 30 = 269;
    // a drop tied to no window has no point, so x and y are -1.
    const Expected expected[] = {{first, 50, 269}, {second, 50, 269}, {opened, -1, -1}};
    const Input::FileDrop* drop = input.drops;
    for (const Expected& entry : expected) {
        ASSERT_NE(drop, nullptr);
        EXPECT_STREQ(drop->path, entry.path);
        EXPECT_EQ(drop->x, entry.x);
        EXPECT_EQ(drop->y, entry.y);
        drop = drop->next;
    }
    // Drops are linked in arrival order and the list ends after the three kept ones.
    EXPECT_EQ(drop, nullptr);
}

TEST(EventTranslator, TheMainWindowsCloseAndAQuitAskToClose)
{
    EventTranslator translator;
    Input input;
    // translate's return value is true for a close request.
    EXPECT_TRUE(translator.translate(windowEvent(SDL_WINDOWEVENT_CLOSE, MAIN_WINDOW), sFrame, input));
    // Closing another window asks nothing of the program.
    EXPECT_FALSE(translator.translate(windowEvent(SDL_WINDOWEVENT_CLOSE, OTHER_WINDOW), sFrame, input));
    EXPECT_FALSE(translator.translate(windowEvent(SDL_WINDOWEVENT_RESIZED, MAIN_WINDOW), sFrame, input));
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    // A quit event asks to close whichever window it came from.
    EXPECT_TRUE(translator.translate(quit, sFrame, input)) << "SIGTERM or SIGINT";
}

TEST(EventTranslator, LosingFocusReleasesEverything)
{
    EventTranslator translator;
    Input input;
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL), sFrame, input);
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL), sFrame, input);
    translator.translate(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4), sFrame, input);
    // This pass consumes the presses, so the releases below show as their own edges.
    input.finalize();
    input.prepare();
    // Another window's focus changes nothing here.
    translator.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, OTHER_WINDOW), sFrame, input);
    EXPECT_TRUE(input.keys[Input::KEY_CTRL].down);
    // Losing focus releases everything but does not ask to close.
    EXPECT_FALSE(translator.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, MAIN_WINDOW), sFrame, input));
    for (const Input::ButtonState& key : input.keys)
        EXPECT_FALSE(key.down);
    EXPECT_FALSE(input.mouse.right.down);
    // The next frame sees the releases.
    input.finalize();
    EXPECT_TRUE(input.keys[Input::KEY_CTRL].released);
    EXPECT_TRUE(input.keys[Input::KEY_CMD].released);
    EXPECT_TRUE(input.keys[Input::KEY_S].released);
    EXPECT_TRUE(input.mouse.right.released);
}

TEST(EventTranslator, OtherWindowsInputIsLeftAlone)
{
    EventTranslator translator;
    Input input;
    SDL_Event events[] = {keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), textEvent("a"),
                          buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4), wheelEvent(1.0f, 0)};
    events[0].key.windowID = OTHER_WINDOW;
    events[1].text.windowID = OTHER_WINDOW;
    events[2].button.windowID = OTHER_WINDOW;
    events[3].wheel.windowID = OTHER_WINDOW;
    for (const SDL_Event& event : events)
        translator.translate(event, sFrame, input);
    EXPECT_FALSE(anyKeyDown(input));
    EXPECT_STREQ(input.text, "");
    EXPECT_FALSE(input.mouse.left.down);
    // The button's position was not applied, so x stays 0.
    EXPECT_EQ(input.mouse.x, 0);
    EXPECT_EQ(input.mouse.wheel, 0);
}

// Each case's events in order, and the events before which the record had
// to be read (the pass ran) so that nothing merged or went out of order.
TEST(EventTranslator, AnEventTheRecordCannotTakeHasTheRecordReadFirst)
{
    // Each case lists its events by index, and readBefore gives the indices of the events the
    // callback ran just ahead of.
    const SDL_Event aDown = keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
    const SDL_Event aUp = keyEvent(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
    const SDL_Event bDown = keyEvent(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B, KMOD_NONE);
    const SDL_Event press = buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 40);
    const SDL_Event release = buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 40);
    char file[] = "/tmp/a.obj";
    const std::string chunk(30, 'x');
    const struct {
        const char* name;
        std::vector<SDL_Event> events;
        // For the text case, four chunks give 120 characters and a fifth would pass 127, so the
        // record is read before event 5 as well as before the first chunk.
        std::vector<int> readBefore;
    } cases[] = {
        {"a key tapped twice", {aDown, aUp, aDown, aUp}, {2}},
        {"a held key's repeats", {aDown, keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true), aUp}, {}},
        {"typing: text after its key, the next key after text", {aDown, textEvent("a"), aUp, bDown, textEvent("b")},
         {1, 3, 4}},
        {"a chord let go at once", {keyEvent(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL),
                                    keyEvent(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL),
                                    keyEvent(SDL_KEYUP, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL),
                                    keyEvent(SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE)},
         {1}},
        {"another key after a tap", {aDown, aUp, bDown}, {2}},
        {"text past the capacity",
         {aDown, textEvent(chunk.c_str()), textEvent(chunk.c_str()), textEvent(chunk.c_str()), textEvent(chunk.c_str()),
          textEvent(chunk.c_str())},
         {1, 5}},
        {"a move, then a click, then a move", {motionEvent(40, 40), press, release, motionEvent(60, 40)}, {1, 3}},
        {"a click, then a second one", {motionEvent(40, 40), press, release, press, release}, {1, 3}},
        {"a click after a key", {aDown, press}, {1}},
        {"the wheel, then a move", {wheelEvent(1.0f, SDL_MOUSEWHEEL_NORMAL), motionEvent(60, 40)}, {1}},
        {"a drop, then a key", {dropEvent(file, MAIN_WINDOW), aDown}, {1}},
        {"key releases and drops fit anywhere", {aDown, dropEvent(file, MAIN_WINDOW), aUp}, {}},
    };
    for (const auto& entry : cases) {
        // The index of the event being handed to translate, which the callback records.
        int next = 0;
        std::vector<int> readBefore;
        // Reading the record ends one pass; finalize and prepare let the next events start clean.
        EventTranslator translator(stubPointer, [&](Input& input) {
            readBefore.push_back(next);
            input.finalize();
            input.prepare();
        });
        Input input;
        for (const SDL_Event& event : entry.events) {
            translator.translate(event, sFrame, input);
            ++next;
        }
        // Example: for "a key tapped twice" the record holds a tap after events 0 and 1, so the
        // second press at index 2 forces a read.
        EXPECT_EQ(readBefore, entry.readBefore) << entry.name;
    }
}

// A pass that opens a modal panel or box drops what waited meanwhile: the
// event that asked for the pass goes too.
TEST(EventTranslator, AnEventWaitingOnAPassThatEndedInAModalBoxIsDropped)
{
    // The pass opens and closes a modal scope before prepare, as a panel or box shown during it
    // would.
    EventTranslator translator(stubPointer, [](Input& input) {
        input.finalize();
        { const vesk::ModalScope box; }
        input.prepare();
    });
    Input input;
    // The first key-down fits the record and waits.
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE), sFrame, input);
    // A second key-down is not taken, so the pass runs first, and since that pass opened a modal
    // scope this key is dropped.
    translator.translate(keyEvent(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B, KMOD_NONE), sFrame, input);
    EXPECT_FALSE(input.keys[Input::KEY_B].down);
    EXPECT_FALSE(input.keys[Input::KEY_B].pressed);
}
