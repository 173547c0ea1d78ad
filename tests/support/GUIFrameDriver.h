#pragma once

#include <SDL_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "corvane/platform/core/Input.h"
#include "corvane/platform/shell/EventTranslator.h"

namespace corvane_test {

// Plays frames into the GUI the way the window shell does: synthetic SDL
// events go through the platform's EventTranslator into an Input record,
// which frame() finalises, then the clock ticks (a fake time source, 1/60 s
// per frame), GUI::update runs and the record is prepared for the next
// frame. An event that the record cannot take as it stands first has the
// record read by an input pass (GUI::dispatch, at the clock the last frame
// left), as the shell does, so events queued between two frames arrive as
// they would in one slow frame. Positions are in window points, y up, like
// everything the GUI sees. A program's own frame step (the application's
// update) and input step may take the place of the tick and GUI::update and
// of GUI::dispatch; they run on the finalised record. A modal panel or box
// that a frame or pass opens releases the record's keys and buttons, as in
// the shell.
class GUIFrameDriver
{
public:
    static constexpr int sWindowWidth = 500;
    static constexpr int sWindowHeight = 400;
    static constexpr double sFrameSeconds = 1.0 / 60.0;

    using Step = std::function<void(const vesk::Input& input)>;

    // Installs the fake time source and starts the clock; the destructor
    // puts the real clock back.
    GUIFrameDriver();
    // A window of the given height in points (positions are mirrored by it),
    // the frame step and the input step.
    GUIFrameDriver(int height, Step step, Step inputStep);
    ~GUIFrameDriver();
    GUIFrameDriver(const GUIFrameDriver&) = delete;
    GUIFrameDriver& operator=(const GUIFrameDriver&) = delete;

    void moveTo(int x, int y);
    // 0 left, 1 middle, 2 right (Control::MouseButton).
    void press(uint32_t button, int x, int y);
    void release(uint32_t button, int x, int y);
    // One frame per point: the pointer goes to the first, then (a frame
    // later) the button goes down there, then the pointer moves through the others and comes up at the
    // last (one point: a click).
    void stroke(uint32_t button, std::initializer_list<std::array<int, 2>> points);
    // Wheel clicks away from the user (the record counts tenths).
    void wheel(float clicks);
    // A key down or up with the modifiers held (SDL's KMOD_ bits); holding
    // a modifier is a key event of its own, so later keys carry it.
    void keyDown(SDL_Keycode key);
    void keyUp(SDL_Keycode key);
    // Down and up in one batch, as a quick tap between two frames arrives.
    void tap(SDL_Keycode key);
    void holdModifiers(uint16_t modifiers);
    void type(const char* text);
    // Text as a keyboard gives it, after a fresh key press: "a" goes down,
    // the text arrives, "a" comes up; a frame each.
    void typeText(const char* text);
    // Text as quick typing gives it, all before the next frame: for each
    // character its key goes down (a letter's, a digit's, Space), the
    // character arrives and the key comes up.
    void typeKeys(const std::string& text);
    // The text typed, then Return pressed and released, a frame each: the
    // focused box commits it.
    void typeTextAndReturn(const char* text);
    // A file dropped on the window at (x, y), or handed over by the desktop
    // without a window (it arrives at (-1, -1)).
    void drop(const char* path, int x, int y);
    void dropFromDesktop(const char* path);

    // How long the following frames take on the fake clock (1/60 s until set).
    void setFrameSeconds(double seconds) { mFrameSeconds = seconds; }
    double frameSeconds() const { return mFrameSeconds; }
    // Ends the frame: finalise, tick, GUI::update, prepare.
    void frame();
    // The frame's time on the fake clock.
    static double now() { return sNow; }

    const vesk::Input& input() const { return mInput; }

private:
    // Finalise, the reader between the modal scope's brackets, prepare.
    void readInput(const std::function<void()>& reader);
    void sendButton(uint32_t type, uint32_t button, int x, int y);
    void sendKey(uint32_t type, SDL_Keycode key);
    void translate(const SDL_Event& event);
    static uint32_t globalPointer(int* x, int* y);
    int sdlY(int y) const { return mHeight - 1 - y; }
    static double fakeNow();

    int mHeight = sWindowHeight;
    double mFrameSeconds = sFrameSeconds;
    Step mStep;
    Step mInputStep;
    vesk::Input mInput;
    vesk::EventTranslator mTranslator;
    vesk::EventTranslator::Frame mFrame;
    uint16_t mModifiers = 0;

    static double sNow;
    static int sPointerX;
    static int sPointerY;
};

} // namespace corvane_test
