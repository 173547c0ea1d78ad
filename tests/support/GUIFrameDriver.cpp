/*
 * Feeds made-up SDL events for one window through the input translator into an Input record, and
 * runs GUI frames on a fake clock. The event methods only translate events into mInput. frame
 * advances the fake time and runs the step, or the GUI's update, between the record's finalize and
 * prepare, so all events sent before a frame arrive in it together. The pointer position and time
 * are static so the plain-function callbacks given to the translator and the clock can read them.
 * The constructor installs the fake clock and the destructor removes it.
 */
#include "support/GUIFrameDriver.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "corvane/gui/GUI.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/services/ModalScope.h"

namespace corvane_test {

namespace {

// Every event carries this window ID. dropFromDesktop uses 0 instead, for a drop that lands on no
// window.
constexpr uint32_t sWindowId = 1;

// The button argument indexes this table: 0 is left, 1 is middle and 2 is right.
const uint8_t sSDLButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT};

} // namespace

double GUIFrameDriver::sNow = 0.0;
int GUIFrameDriver::sPointerX = 0;
int GUIFrameDriver::sPointerY = 0;

GUIFrameDriver::GUIFrameDriver() : GUIFrameDriver(sWindowHeight, nullptr, nullptr)
{
}

GUIFrameDriver::GUIFrameDriver(int height, Step step, Step inputStep)
    : mHeight(height), mStep(std::move(step)), mInputStep(std::move(inputStep)),
      mTranslator(globalPointer,
                  [this](vesk::Input&) {
                      // Input the translator delivers at once goes through the same finalize and
                      // prepare cycle as a frame. It goes to mInputStep when one is set, otherwise
                      // to the GUI's dispatch.
                      readInput([this] { mInputStep ? mInputStep(mInput) : vesk::GUI::dispatch(mInput); });
                  }),
      mFrame{sWindowId, 0, 0, height}
{
    sNow = 1000.0;
    vesk::AppClock::setTimeSource(fakeNow);
    // The clock is initialised after the source is set, so it reads its start from fakeNow.
    vesk::AppClock::init();
}

GUIFrameDriver::~GUIFrameDriver()
{
    vesk::AppClock::setTimeSource(nullptr);
    // Initialising again makes the clock read from its real source once the fake one is removed.
    vesk::AppClock::init();
}

void GUIFrameDriver::moveTo(int x, int y)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = sWindowId;
    event.motion.x = x;
    event.motion.y = sdlY(y);
    translate(event);
}

void GUIFrameDriver::press(uint32_t button, int x, int y)
{
    sendButton(SDL_MOUSEBUTTONDOWN, button, x, y);
}

void GUIFrameDriver::release(uint32_t button, int x, int y)
{
    sendButton(SDL_MOUSEBUTTONUP, button, x, y);
}

void GUIFrameDriver::stroke(uint32_t button, std::initializer_list<std::array<int, 2>> points)
{
    // points must not be empty. The first point is visited twice, once before the press and again
    // as the loop's first point. For example, {{0,0},{10,0}} runs: move, frame, press, frame, move
    // (0,0), frame, move (10,0), frame, release, frame.
    const std::array<int, 2>& first = *points.begin();
    moveTo(first[0], first[1]);
    frame();
    press(button, first[0], first[1]);
    frame();
    for (const std::array<int, 2>& point : points) {
        moveTo(point[0], point[1]);
        frame();
    }
    const std::array<int, 2>& last = *(points.end() - 1);
    release(button, last[0], last[1]);
    frame();
}

void GUIFrameDriver::wheel(float clicks)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = sWindowId;
    event.wheel.preciseY = clicks;
    // The whole-click amount is truncated, so 0.5 clicks sends a precise amount of 0.5 and a whole
    // amount of 0.
    event.wheel.y = static_cast<int>(clicks);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    translate(event);
}

void GUIFrameDriver::keyDown(SDL_Keycode key)
{
    sendKey(SDL_KEYDOWN, key);
}

void GUIFrameDriver::keyUp(SDL_Keycode key)
{
    sendKey(SDL_KEYUP, key);
}

void GUIFrameDriver::tap(SDL_Keycode key)
{
    keyDown(key);
    keyUp(key);
}

void GUIFrameDriver::holdModifiers(uint16_t modifiers)
{
    // The modifier state rides on every key event; a modifier key itself is
    // not in the key map, so its event only carries the new state.
    mModifiers = modifiers;
    keyUp(SDLK_LSHIFT);
}

void GUIFrameDriver::type(const char* text)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = sWindowId;
    // Text longer than SDL's buffer less one byte is cut. The zeroed event supplies the
    // terminator.
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    translate(event);
}

void GUIFrameDriver::typeText(const char* text)
{
    // The text arrives in the same frame that sees the key held, and the release arrives in a
    // frame of its own.
    keyDown(SDLK_a);
    type(text);
    frame();
    keyUp(SDLK_a);
    frame();
}

void GUIFrameDriver::typeKeys(const std::string& text)
{
    for (const char c : text) {
        // Letters, digits and Space have their character as SDL's key code.
        const SDL_Keycode key = std::tolower(static_cast<unsigned char>(c));
        keyDown(key);
        type(std::string(1, c).c_str());
        keyUp(key);
    }
}

void GUIFrameDriver::typeTextAndReturn(const char* text)
{
    typeText(text);
    keyDown(SDLK_RETURN);
    frame();
    keyUp(SDLK_RETURN);
    frame();
}

void GUIFrameDriver::drop(const char* path, int x, int y)
{
    // An SDL drop event carries no position, so the drop point is set where globalPointer reports
    // it.
    sPointerX = x;
    sPointerY = sdlY(y);
    std::string file = path;
    SDL_Event event = {};
    event.type = SDL_DROPFILE;
    event.drop.windowID = sWindowId;
    // The event points into file, which lives until translate returns.
    event.drop.file = &file[0];
    translate(event);
}

void GUIFrameDriver::dropFromDesktop(const char* path)
{
    std::string file = path;
    SDL_Event event = {};
    event.type = SDL_DROPFILE;
    event.drop.windowID = 0;
    event.drop.file = &file[0];
    translate(event);
}

void GUIFrameDriver::frame()
{
    // Another driver may have come and gone since this one was made.
    vesk::AppClock::setTimeSource(fakeNow);
    // Each frame moves time forward by mFrameSeconds, so the step sees a steady frame length.
    sNow += mFrameSeconds;
    readInput([this] {
        if (mStep) {
            mStep(mInput);
        } else {
            vesk::AppClock::tick(-1.0f);
            vesk::GUI::update(mInput);
        }
    });
}

void GUIFrameDriver::readInput(const std::function<void()>& reader)
{
    // The record is finalized before it is read and prepared afterwards, so events sent after this
    // call are gathered for the next read.
    mInput.finalize();
    // A panel or box that a command opens lets go of this record's keys and
    // buttons, as the shell's does.
    vesk::ModalScope::setInput(&mInput);
    reader();
    vesk::ModalScope::setInput(nullptr);
    mInput.prepare();
}

void GUIFrameDriver::sendButton(uint32_t type, uint32_t button, int x, int y)
{
    SDL_Event event = {};
    event.type = type;
    event.button.windowID = sWindowId;
    event.button.button = sSDLButtons[button];
    event.button.x = x;
    event.button.y = sdlY(y);
    translate(event);
}

void GUIFrameDriver::sendKey(uint32_t type, SDL_Keycode key)
{
    SDL_Event event = {};
    event.type = type;
    event.key.windowID = sWindowId;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mModifiers;
    translate(event);
}

void GUIFrameDriver::translate(const SDL_Event& event)
{
    mTranslator.translate(event, mFrame, mInput);
}

uint32_t GUIFrameDriver::globalPointer(int* x, int* y)
{
    // The window stands at the screen's origin.
    *x = sPointerX;
    *y = sPointerY;
    return 0;
}

double GUIFrameDriver::fakeNow()
{
    return sNow;
}

} // namespace corvane_test
