#pragma once

#include <SDL_events.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vesk {

class Input;

// Turns the window system's events into the input record. Events are only
// written down here; processing happens when the record is read. An event
// that the record cannot take as it stands (Input::canTake: a second press
// of a key, a key after typed text, a click after the pointer moved, ...)
// first has the record read by the pass it was given, so that every event
// reaches the readers alone or in an order they keep, however long the
// frame. Apart from the record, the pass and the global pointer position it
// asks for on a file drop, translation touches nothing, so it can be tried
// event by event.
class EventTranslator
{
public:
    // Where the main window stands, in points, when the event is translated.
    struct Frame {
        uint32_t windowId = 0;
        int x = 0;
        int y = 0;
        int height = 0;
        // The window system's own id of the main window (its X window): the
        // window system's reports of other windows are not ours.
        uint64_t systemWindow = 0;
    };

    // The pointer in global screen points (SDL_GetGlobalMouseState's shape).
    using GlobalPointer = uint32_t (*)(int* x, int* y);

    // Reads the record (finalise, read, prepare) so that it can take the
    // next event. It runs with the clock still (AppClock::Still): the time
    // is the last frame's tick, and the step 0.
    using Pass = std::function<void(Input& input)>;

    // Without a pass the record takes every event, merging what it must.
    explicit EventTranslator(GlobalPointer globalPointer = SDL_GetGlobalMouseState, Pass pass = nullptr);

    // Writes one event into the record. True when the event asks to close
    // the main window (its close button, or a quit event: SIGTERM or
    // SIGINT); events of other windows (the progress window) are left alone.
    bool translate(const SDL_Event& event, const Frame& frame, Input& input);

private:
    // A press that comes right after a release of the same key with its
    // time stamp, the key down at least this long (milliseconds) since its
    // last press, is the server repeating a held key: far below the repeat
    // delay any keyboard is set to (X's default is 660), far above the
    // moment for which a tool holds a key.
    static constexpr uint32_t HELD_AT_LEAST = 50;
    // The X server's key codes run up to 255.
    static constexpr size_t KEY_CODES = 256;

    // What the window system last reported of one key.
    struct KeyReports {
        // A release came since the key's last press.
        bool released = false;
        // The time stamp of the key's last press that was not a repeat.
        uint32_t pressTime = 0;
    };

    // A release of one of the main window's keys, as reported.
    struct ReleaseReport {
        bool reported = false;
        uint8_t keyCode = 0;
        uint32_t time = 0;
    };

    // Runs the pass when the event does not fit the record. False when the
    // event is to go: the pass opened a modal panel or box, which dropped
    // the input that was waiting, this event's fellows among it.
    bool makeRoom(bool fits, Input& input);
    // A key-down that SDL marks as a repeat is a new press when the report
    // just before it, its own, says so (noteWindowSystemEvent).
    void translateKey(const SDL_KeyboardEvent& event, bool pressedAgain, Input& input);
    void noteWindowSystemEvent(const SDL_SysWMmsg* message, const Frame& frame);
    void notePress(uint8_t keyCode, uint32_t time, const ReleaseReport& lastRelease);
    void translateText(const SDL_TextInputEvent& event, Input& input);
    void translateMotion(const SDL_MouseMotionEvent& event, const Frame& frame, Input& input);
    void translateButton(const SDL_MouseButtonEvent& event, const Frame& frame, Input& input);
    void translateWheel(const SDL_MouseWheelEvent& event, Input& input);
    void translateDrop(const SDL_DropEvent& event, const Frame& frame, Input& input) const;
    static bool translateWindow(const SDL_WindowEvent& event, Input& input);
    static void setPointer(int x, int y, const Frame& frame, Input& input);
    // A window-relative y (top-left origin) in our coordinates.
    static int viewY(int y, const Frame& frame);

    GlobalPointer mGlobalPointer;
    Pass mPass;
    // Whether the last key-down may type text: the text of an auto-repeat
    // is not wanted.
    bool mTextAllowed = false;
    // SDL hands on the X server's report of each key event just before what
    // it makes of the event; an event that the input method filters comes
    // without one. SDL's X11 layer asks for detectable auto-repeat, so that
    // a held key sends no releases, and drops a key's release when a press
    // of that key stamped at most a millisecond later waits: it takes the
    // two for an auto-repeat. A quick burst of keys (a tool that types, a
    // macro keyboard) makes such pairs whenever a key comes again, even
    // after other keys, and that press reaches us as a repeat: the release
    // reported since the key's last press tells that it is a new one.
    // Reports are kept per key by the server's key code, which names the key
    // in its presses and releases alike.
    std::array<KeyReports, KEY_CODES> mKeyReports;
    // The release that the report just before this one gave, if it gave
    // one: a server that grants no detectable auto-repeat sends each repeat
    // of a held key as a release and a press with one time stamp.
    ReleaseReport mLastRelease;
    // The report just handled was of a new press: the key-down after it is
    // one.
    bool mPressedAgain = false;
};

} // namespace vesk
