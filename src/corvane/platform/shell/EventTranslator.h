#pragma once

#include <SDL_events.h>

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
    // Runs the pass when the event does not fit the record. False when the
    // event is to go: the pass opened a modal panel or box, which dropped
    // the input that was waiting, this event's fellows among it.
    bool makeRoom(bool fits, Input& input);
    void translateKey(const SDL_KeyboardEvent& event, Input& input);
    void noteWindowSystemEvent(const SDL_SysWMmsg* message);
    bool pressedAgain(const SDL_KeyboardEvent& event);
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
    // Whether the X server reported a key release since the last key event.
    // The X11 layer asks for detectable auto-repeat, so a held key sends no
    // releases; yet it merges a release and a press of one key that share
    // a time stamp into one auto-repeat, as a quick burst of keys (a tool
    // that types, a macro keyboard) makes them. A repeated down after such
    // a release is a new press.
    bool mReleaseReported = false;
};

} // namespace vesk
