#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"
#include "support/XFrameWatch.h"

namespace corvane_test {

class ChildProcess;

// Drives one top-level window of the X display named by DISPLAY as a user
// would, through `xdotool` and `xwd` run as child processes, with no window
// manager: the window is found by its exact title and given the focus
// directly; keys and buttons go to the focused window. Points are the
// window's own, y up from its bottom-left corner as the editor's points are.
// Every call is bounded; each returns false when its tool failed. Every
// wait for the window stops as soon as the program that opened it has
// ended, with a failure that says how it ended.
class XDisplayDriver
{
public:
    // The window's height, to turn y-up points into X's y-down ones.
    explicit XDisplayDriver(int windowHeight);
    // For a program whose window opens at another height.
    void setWindowHeight(int windowHeight) { mWindowHeight = windowHeight; }

    // Waits until a window with exactly this title shows (a window is named
    // before it is mapped, and an unmapped one takes no focus) and takes it,
    // its frames counted from then on. The program is the one that opens
    // it, and must outlive the driver's waits for it.
    bool find(const std::string& title, ChildProcess& program, std::chrono::milliseconds patience);
    // Gives the window the input focus and waits until it has it.
    bool focus();
    // The window's title now; empty when it cannot be read.
    std::string title() const;
    bool moveTo(const std::array<int, 2>& point);
    // Keys by their X names ("ctrl", "shift", "b", "F11").
    bool keyDown(const std::string& key);
    bool keyUp(const std::string& key);
    // A chord pressed and released at once ("shift+ctrl+s").
    bool tap(const std::string& chord);
    // Keys tapped one after another with no pause between them ("End",
    // "BackSpace", "3"), as a burst that a single frame may receive whole.
    bool tapAtOnce(const std::vector<std::string>& keys);
    // Text typed so, each character's key tapped with no pause between
    // them, as a tool that types sends it.
    bool typeAtOnce(const std::string& text);
    // Two presses of one button never come closer than a double-click's
    // time: the second waits.
    bool buttonDown(int button);
    bool buttonUp(int button);
    // The whole window, bottom row first (8-bit BGRA); empty on failure.
    // The dump goes through the given file.
    vesk::SmartReference<vesk::Image> capture(const std::string& scratchPath) const;
    // Waits until the window has presented the number of frames after
    // everything sent to it so far.
    bool waitForFrames(int count, std::chrono::milliseconds patience);
    // Waits until the condition, an effect of the program, holds.
    bool waitForProgram(const std::function<bool()>& condition, std::chrono::milliseconds patience);

    // A title as a pattern that matches exactly it.
    static std::string titlePattern(const std::string& title);
    // Asks the condition every few milliseconds until it holds; false when
    // the patience runs out first.
    static bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience);

private:
    bool xdotool(std::vector<std::string> arguments) const;

    int mWindowHeight;
    ChildProcess* mProgram = nullptr;
    std::string mWindow;
    std::map<int, std::chrono::steady_clock::time_point> mLastPress;
    XFrameWatch mFrames;
};

} // namespace corvane_test
