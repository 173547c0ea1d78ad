#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "corvane/editor/app/Corvane.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"
#include "support/FakePrograms.h"
#include "support/GUIFrameDriver.h"
#include "support/HarnessWindow.h"
#include "support/LogRecorder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "toolsupport/EditorRunner.h"

namespace vesk {
class Editor;
class Control;
} // namespace vesk

namespace corvane_test {

// The running editor for a test, started as the window shell starts it:
// a fresh per-user folder prepared for running unattended (captures into a
// temporary folder, no update check), stand-in desktop programs (none
// until added), the log recorded, message boxes answered from a queue (a
// box nobody expected fails the test), the process exit recorded, the test
// process's window at 1280 x 800 (or the size given), then Corvane's boot
// (with the program name and the given arguments) and init. Each frame
// plays the driver's input through Corvane::update and draws with
// Corvane::draw into a frame buffer of the window's size, which the test
// reads back. Needs the GL context (a GLTest fixture).
class EditorHarness
{
public:
    static constexpr int sWidth = 1280;
    static constexpr int sHeight = 800;
    // A window's width and height in points.
    using Size = std::array<int, 2>;
    static constexpr Size sFullSize = {sWidth, sHeight};
    // Half the window each way, for tests that look at no fixed point of
    // it: every frame draws a quarter of the pixels.
    static constexpr Size sSmallSize = {sWidth / 2, sHeight / 2};

    // How the per-user folder is prepared: the prepared "prefs.txt" above, or
    // a first start's (HOME a fresh folder, no XDG folders, no "prefs.txt").
    enum UserSetup { USER_PREPARED, USER_FRESH_HOME };

    explicit EditorHarness(const std::vector<std::string>& arguments = {}, UserSetup setup = USER_PREPARED,
                           Size size = sFullSize);
    ~EditorHarness();
    EditorHarness(const EditorHarness&) = delete;
    EditorHarness& operator=(const EditorHarness&) = delete;

    // Update (the driver's input) and draw.
    void frame();
    void frames(int count);
    // The seconds passing on the clock in that many frames of one length, as
    // a slow machine's frames pass; the frames after take as long as before.
    void passTime(double seconds, int count);

    vesk::Corvane& corvane() { return mRunner.corvane(); }
    vesk::Editor& editor();
    HarnessWindow& window() { return *mWindow; }
    GUIFrameDriver& driver() { return mDriver; }
    LogRecorder& log() { return mLog; }
    FakePrograms& programs() { return mPrograms; }
    // The captures' folder the preferences name.
    const std::string& outputFolder() const { return mOutput.path(); }
    // The per-user folder ("Veskarin Corvane" in the fresh XDG_DATA_HOME, or
    // in the fresh home's ".local/share").
    std::string userFolder() const;
    // The fresh folder standing for XDG_DATA_HOME, or for HOME on a first start.
    const std::string& homeFolder() const { return mDataHome.path(); }

    // The answer (a WindowSystem dialog result) to the next message box;
    // given before the harness is made, to a box its start shows.
    static void answerNextBox(int result);
    // The title and text of every box shown, as "title: text".
    const std::vector<std::string>& boxes() const;
    // Every status the process was asked to exit with.
    static const std::vector<int>& exits();

    // The window point at the centre of the visible control showing the
    // text; the test fails (and gets (-1, -1)) when there is none.
    std::array<int, 2> pointOf(const std::string& text) const;
    // The window point at the centre of the control laid out right after
    // the visible one showing the text (a label's box); the test fails
    // (and gets (-1, -1)) when there is none.
    std::array<int, 2> pointAfter(const std::string& text) const;
    // The window point in the middle of an object's name in the outline,
    // found through the outline's own zones; the test fails (and gets
    // (-1, -1)) when no shown row names it.
    std::array<int, 2> rowPoint(const std::string& name);
    // The B, G, R, A bytes of the last drawn frame at a window point.
    std::array<uint8_t, 4> pixel(int x, int y) const;
    // The last drawn frame, bottom row first, 8-bit BGRA.
    vesk::SmartReference<vesk::Image> readBack() const;

private:
    TempFolder mDataHome;
    UserSetup mSetup;
    TempFolder mOutput;
    ScopedEnvironment mEnvironment;
    FakePrograms mPrograms;
    LogRecorder mLog;
    std::unique_ptr<HarnessWindow> mWindow;
    GUIFrameDriver mDriver;
    vesk::EditorRunner mRunner;
};

} // namespace corvane_test
