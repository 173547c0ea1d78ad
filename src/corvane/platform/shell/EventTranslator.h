#pragma once

#include <SDL_events.h>

#include <cstdint>

namespace vesk {

class Input;

// Turns the window system's events into the frame's input record. Events are
// only written down here; all processing happens once per frame. Apart from
// the record and the global pointer position it asks for on a file drop,
// translation touches nothing, so it can be tried event by event.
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

    explicit EventTranslator(GlobalPointer globalPointer = SDL_GetGlobalMouseState);

    // Writes one event into the record. True when the event asks to close
    // the main window (its close button, or a quit event: SIGTERM or
    // SIGINT); events of other windows (the progress window) are left alone.
    bool translate(const SDL_Event& event, const Frame& frame, Input& input);

private:
    void translateKey(const SDL_KeyboardEvent& event, Input& input);
    void translateText(const SDL_TextInputEvent& event, Input& input) const;
    static void translateButton(const SDL_MouseButtonEvent& event, const Frame& frame, Input& input);
    static void translateWheel(const SDL_MouseWheelEvent& event, Input& input);
    void translateDrop(const SDL_DropEvent& event, const Frame& frame, Input& input) const;
    static bool translateWindow(const SDL_WindowEvent& event, Input& input);
    static void setPointer(int x, int y, const Frame& frame, Input& input);
    // A window-relative y (top-left origin) in our coordinates.
    static int viewY(int y, const Frame& frame);

    GlobalPointer mGlobalPointer;
    // Whether the last key-down may type text: the text of an auto-repeat
    // is not wanted.
    bool mTextAllowed = false;
};

} // namespace vesk
