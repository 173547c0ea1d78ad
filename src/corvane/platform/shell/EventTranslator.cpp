#include "corvane/platform/shell/EventTranslator.h"

#include <cstdio>
#include <utility>

#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/services/ModalScope.h"
#include "corvane/platform/shell/KeyMap.h"

// Last: the X11 headers it brings define plain names as macros.
#include <SDL_syswm.h>

namespace vesk {

EventTranslator::EventTranslator(GlobalPointer globalPointer, Pass pass)
    : mGlobalPointer(globalPointer), mPass(std::move(pass))
{
}

bool EventTranslator::translate(const SDL_Event& event, const Frame& frame, Input& input)
{
    // A report speaks for the event right after it only: a key event that
    // comes without one (a key that the input method took) has none.
    const bool pressedAgain = std::exchange(mPressedAgain, false);
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.windowID == frame.windowId)
            translateKey(event.key, pressedAgain && event.type == SDL_KEYDOWN && event.key.repeat, input);
        return false;
    case SDL_SYSWMEVENT:
        noteWindowSystemEvent(event.syswm.msg, frame);
        return false;
    case SDL_TEXTINPUT:
        if (event.text.windowID == frame.windowId)
            translateText(event.text, input);
        return false;
    case SDL_MOUSEMOTION:
        if (event.motion.windowID == frame.windowId)
            translateMotion(event.motion, frame, input);
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.windowID == frame.windowId)
            translateButton(event.button, frame, input);
        return false;
    case SDL_MOUSEWHEEL:
        if (event.wheel.windowID == frame.windowId)
            translateWheel(event.wheel, input);
        return false;
    case SDL_DROPFILE:
        translateDrop(event.drop, frame, input);
        return false;
    case SDL_WINDOWEVENT:
        return event.window.windowID == frame.windowId && translateWindow(event.window, input);
    case SDL_QUIT:
        return true;
    default:
        return false;
    }
}

bool EventTranslator::makeRoom(bool fits, Input& input)
{
    if (fits || !mPass)
        return true;
    const uint32_t modals = ModalScope::endedCount();
    {
        // The pass reads the record at the time of the last frame's tick.
        const AppClock::Still still;
        mPass(input);
    }
    return ModalScope::endedCount() == modals;
}

void EventTranslator::noteWindowSystemEvent(const SDL_SysWMmsg* message, const Frame& frame)
{
    const ReleaseReport lastRelease = std::exchange(mLastRelease, {});
    if (!message || message->subsystem != SDL_SYSWM_X11)
        return;
    const XKeyEvent& key = message->msg.x11.event.xkey;
    if ((key.type != KeyPress && key.type != KeyRelease) || key.window != frame.systemWindow)
        return;
    const uint8_t keyCode = static_cast<uint8_t>(key.keycode);
    const uint32_t time = static_cast<uint32_t>(key.time);
    if (key.type == KeyPress) {
        notePress(keyCode, time, lastRelease);
        return;
    }
    mKeyReports[keyCode].released = true;
    mLastRelease = {true, keyCode, time};
}

void EventTranslator::notePress(uint8_t keyCode, uint32_t time, const ReleaseReport& lastRelease)
{
    KeyReports& reports = mKeyReports[keyCode];
    // A held key's repeat where the server sends a release with each: the
    // pair shares its time stamp and comes after the server's repeat delay,
    // while a burst lets each key go within a few milliseconds of its press.
    const bool serverRepeat = lastRelease.reported && lastRelease.keyCode == keyCode && lastRelease.time == time &&
        time - reports.pressTime >= HELD_AT_LEAST;
    mPressedAgain = reports.released && !serverRepeat;
    reports.released = false;
    if (!serverRepeat)
        reports.pressTime = time;
}

void EventTranslator::translateKey(const SDL_KeyboardEvent& event, bool pressedAgain, Input& input)
{
    if (pressedAgain) {
        SDL_KeyboardEvent release = event;
        release.type = SDL_KEYUP;
        release.state = SDL_RELEASED;
        release.repeat = 0;
        translateKey(release, false, input);
        SDL_KeyboardEvent press = event;
        press.repeat = 0;
        translateKey(press, false, input);
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    const Input::Key key = KeyMap::keyOf(event.keysym);
    // The modifiers come with every key event: one going down is a press of
    // its own. An auto-repeat presses nothing.
    const bool presses =
        (down && key != Input::KEY_NIL && !input.keys[key].down) || KeyMap::pressesModifier(event.keysym.mod, input);
    if (presses && !makeRoom(input.canTake(Input::ARRIVAL_KEY_PRESS), input))
        return;
    if (down)
        mTextAllowed = !event.repeat;
    KeyMap::applyModifiers(event.keysym.mod, input);
    if (key != Input::KEY_NIL)
        input.keys[key].set(down);
    else if (!KeyMap::isModifierKey(event.keysym))
        std::fprintf(stderr, "unhandled key code: %i\n", static_cast<int>(event.keysym.sym));
}

void EventTranslator::translateText(const SDL_TextInputEvent& event, Input& input)
{
    // Ctrl and Alt make shortcuts, not text.
    if (!mTextAllowed || input.keys[Input::KEY_CTRL].down || input.keys[Input::KEY_ALT].down)
        return;
    size_t typable = 0;
    for (const char* c = event.text; *c; ++c)
        typable += Input::isTypable(*c) ? 1 : 0;
    if (typable == 0)
        return;
    // A whole event goes into one record.
    if (!makeRoom(input.canTake(Input::ARRIVAL_TEXT) && typable <= input.textRoom(), input))
        return;
    for (const char* c = event.text; *c; ++c)
        input.addText(*c);
}

void EventTranslator::translateMotion(const SDL_MouseMotionEvent& event, const Frame& frame, Input& input)
{
    const bool moves = event.x != input.mouse.x || viewY(event.y, frame) != input.mouse.y;
    if (moves && !makeRoom(input.canTake(Input::ARRIVAL_MOVE), input))
        return;
    setPointer(event.x, event.y, frame, input);
}

void EventTranslator::translateButton(const SDL_MouseButtonEvent& event, const Frame& frame, Input& input)
{
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (!makeRoom(input.canTake(down ? Input::ARRIVAL_PRESS : Input::ARRIVAL_RELEASE), input))
        return;
    setPointer(event.x, event.y, frame, input);
    // Buttons beyond the third count as the middle one.
    Input::ButtonState& button = event.button == SDL_BUTTON_LEFT    ? input.mouse.left
                                 : event.button == SDL_BUTTON_RIGHT ? input.mouse.right
                                                                    : input.mouse.middle;
    // The edges are set here, not by finalize, so a click that falls between
    // two frames still shows in the next one.
    if (down) {
        button.down = true;
        button.pressed = true;
    } else {
        button.down = false;
        button.released = true;
    }
}

void EventTranslator::translateWheel(const SDL_MouseWheelEvent& event, Input& input)
{
    if (!makeRoom(input.canTake(Input::ARRIVAL_WHEEL), input))
        return;
    // A flipped (natural-scrolling) report is turned back, so a positive sum
    // always means the wheel turned away from the user. Float arithmetic:
    // 0.7 clicks make 7, not 6.
    const float clicks = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.preciseY : event.preciseY;
    input.mouse.wheel += static_cast<int32_t>(clicks * 10.0f);
}

void EventTranslator::translateDrop(const SDL_DropEvent& event, const Frame& frame, Input& input) const
{
    if (!event.file)
        return;
    // A file handed over without a window (opened through the system) has
    // no position.
    if (event.windowID == 0) {
        input.addFile(event.file, -1, -1);
        return;
    }
    if (event.windowID != frame.windowId)
        return;
    int x = 0;
    int y = 0;
    mGlobalPointer(&x, &y);
    input.addFile(event.file, x - frame.x, viewY(y - frame.y, frame));
}

bool EventTranslator::translateWindow(const SDL_WindowEvent& event, Input& input)
{
    // Keys let go in another window never come back to us: a shortcut must
    // not wait on a modifier that is no longer held.
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST)
        input.releaseAll();
    return event.event == SDL_WINDOWEVENT_CLOSE;
}

void EventTranslator::setPointer(int x, int y, const Frame& frame, Input& input)
{
    input.mouse.x = x;
    input.mouse.y = viewY(y, frame);
}

int EventTranslator::viewY(int y, const Frame& frame)
{
    // Our origin is the bottom-left corner, y growing upwards.
    return frame.height - 1 - y;
}

} // namespace vesk
