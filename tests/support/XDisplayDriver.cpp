/*
 * Drives a window from outside through xdotool and xwd child processes. find comes first: it
 * stores the program, the window id that every later call passes to xdotool, and starts the frame
 * watch. Input calls are one xdotool run each and report only its exit status. Waits go through
 * waitForProgram, which polls a condition via waitUntil. Such a wait fails, with a gtest failure,
 * once the program given to find has ended.
 */
#include "support/XDisplayDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/XwdImage.h"

namespace corvane_test {

namespace {

// Longer than the double-click time, with a margin for a slow frame.
constexpr auto BUTTON_REPEAT = std::chrono::milliseconds(400);
// The pause between two checks of a waited condition.
constexpr auto POLL = std::chrono::milliseconds(50);
// The characters a POSIX extended expression gives a meaning.
constexpr const char* PATTERN_SPECIALS = "\\^$.|?*+()[]{}";

} // namespace

XDisplayDriver::XDisplayDriver(int windowHeight) : mWindowHeight(windowHeight) {}

bool XDisplayDriver::find(const std::string& title, ChildProcess& program, std::chrono::milliseconds patience)
{
    mProgram = &program;
    // xdotool matches --name as a regular expression, so the title is escaped and anchored to
    // match only itself.
    const std::string pattern = titlePattern(title);
    const bool found = waitForProgram(
        [&] {
            ChildProcess search({"xdotool", "search", "--onlyvisible", "--name", pattern});
            // The first line is the first matching window's id; it is empty when nothing matched
            // yet.
            mWindow = search.readLine();
            return search.wait() == 0 && !mWindow.empty();
        },
        patience);
    // The frame watch begins only once the window is found. It fails on an id it cannot parse.
    return found && mFrames.watch(mWindow);
}

bool XDisplayDriver::focus()
{
    return xdotool({"windowfocus", "--sync", mWindow});
}

std::string XDisplayDriver::title() const
{
    ChildProcess name({"xdotool", "getwindowname", mWindow});
    const std::string line = name.readLine();
    return name.wait() == 0 ? line : "";
}

bool XDisplayDriver::moveTo(const std::array<int, 2>& point)
{
    // X counts y down from the top. With height 600, point y 0 (the bottom row) becomes X's y 599.
    return xdotool({"mousemove", "--window", mWindow, std::to_string(point[0]),
                    std::to_string(mWindowHeight - 1 - point[1])});
}

bool XDisplayDriver::keyDown(const std::string& key)
{
    return xdotool({"keydown", key});
}

bool XDisplayDriver::keyUp(const std::string& key)
{
    return xdotool({"keyup", key});
}

bool XDisplayDriver::tap(const std::string& chord)
{
    return xdotool({"key", chord});
}

bool XDisplayDriver::tapAtOnce(const std::vector<std::string>& keys)
{
    std::vector<std::string> arguments = {"key", "--delay", "0"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return xdotool(arguments);
}

bool XDisplayDriver::typeAtOnce(const std::string& text)
{
    return xdotool({"type", "--delay", "0", text});
}

bool XDisplayDriver::buttonDown(int button)
{
    const auto last = mLastPress.find(button);
    if (last != mLastPress.end())
        std::this_thread::sleep_until(last->second + BUTTON_REPEAT);
    mLastPress[button] = std::chrono::steady_clock::now();
    return xdotool({"mousedown", std::to_string(button)});
}

bool XDisplayDriver::buttonUp(int button)
{
    return xdotool({"mouseup", std::to_string(button)});
}

vesk::SmartReference<vesk::Image> XDisplayDriver::capture(const std::string& scratchPath) const
{
    // A non-zero exit from xwd gives a null image, and no file is read.
    if (ChildProcess::run({"xwd", "-id", mWindow, "-silent", "-out", scratchPath}) != 0)
        return nullptr;
    return XwdImage::readFile(scratchPath);
}

bool XDisplayDriver::waitForFrames(int count, std::chrono::milliseconds patience)
{
    // Reports already queued are dropped so that only frames after this point count.
    if (!mFrames.startCount())
        return false;
    int frames = 0;
    return waitForProgram(
        [&] {
            // Frames add up across polls until the count is reached.
            frames += mFrames.takeFrames();
            return frames >= count;
        },
        patience);
}

bool XDisplayDriver::waitForProgram(const std::function<bool()>& condition, std::chrono::milliseconds patience)
{
    // Asked after the condition: an effect the program left as it ended
    // still counts.
    bool ended = false;
    // The || means ended is evaluated only when the condition fails. So a condition met in the
    // same poll in which the program ends still succeeds.
    const bool met = waitUntil([&] { return condition() || (ended = !mProgram || mProgram->ended()); }, patience);
    if (ended)
        ADD_FAILURE() << (mProgram ? "the program " + mProgram->ending() : "no program was given (find)")
                      << " while its effect was awaited";
    return met && !ended;
}

std::string XDisplayDriver::titlePattern(const std::string& title)
{
    // "a.b (1)" becomes "^a\.b \(1\)$".
    std::string pattern = "^";
    for (const char c : title) {
        if (std::strchr(PATTERN_SPECIALS, c))
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

bool XDisplayDriver::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The condition is checked once before the deadline, so a zero patience still gets one try.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(POLL);
    }
    return true;
}

bool XDisplayDriver::xdotool(std::vector<std::string> arguments) const
{
    arguments.insert(arguments.begin(), "xdotool");
    return ChildProcess::run(arguments) == 0;
}

} // namespace corvane_test
