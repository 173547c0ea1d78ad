/*
 * Appends one line per overridden Control event to a log the test owns, then calls the test's
 * action with the event name. The per-frame hooks log only when `mLogsFrameCalls` is set, but
 * otherwise still call the action. `sLive` rises in the constructor and falls in the destructor.
 */
#include "support/RecordingControl.h"

#include <sstream>

namespace corvane_test {

namespace {

// Floats as the GUI hands them over: whole points print without decimals.
std::string numbers(std::initializer_list<float> values)
{
    std::ostringstream text;
    const char* separator = "";
    for (float value : values) {
        // Default stream formatting writes 3.0f as "3" and 2.5f as "2.5", to six significant
        // digits.
        text << separator << value;
        separator = " ";
    }
    return text.str();
}

} // namespace

int RecordingControl::sLive = 0;

RecordingControl::RecordingControl(const char* name, Log& log, float x0, float y0, float x1, float y1)
    : mName(name), mLog(log)
{
    mBounds = vesk::GUIRect(x0, y0, x1, y1);
    ++sLive;
}

RecordingControl::~RecordingControl()
{
    --sLive;
}

void RecordingControl::animateSelf()
{
    // The base call comes before logging and the action.
    Control::animateSelf();
    if (mLogsFrameCalls)
        record("animateSelf", "");
    else if (mAction)
        mAction("animateSelf");
}

void RecordingControl::mouseDown(MouseButton button, float x, float y)
{
    // The button is written as its enum value, converted to a float.
    record("mouseDown", numbers({static_cast<float>(button), x, y}));
}

void RecordingControl::mouseUp(MouseButton button, float x, float y)
{
    record("mouseUp", numbers({static_cast<float>(button), x, y}));
}

void RecordingControl::mouseDrag(MouseButton button, float x, float y, float dx, float dy)
{
    record("mouseDrag", numbers({static_cast<float>(button), x, y, dx, dy}));
}

void RecordingControl::mouseMove(float x, float y, float dx, float dy)
{
    record("mouseMove", numbers({x, y, dx, dy}));
}

bool RecordingControl::focusedInputKey(vesk::Input::Key key, const vesk::Input&)
{
    record("focusedInputKey", vesk::Input::getKeyName(key));
    // The return value tells dispatch whether the key was taken, as the test configured.
    return mTakesKeys;
}

void RecordingControl::focusedInputText(const char* text)
{
    record("focusedInputText", text);
}

bool RecordingControl::scrollWheel(float delta)
{
    record("scrollWheel", numbers({delta}));
    return mTakesWheel;
}

bool RecordingControl::dropFile(const char* path, float x, float y)
{
    record("dropFile", std::string(path) + " " + numbers({x, y}));
    return mTakesDrops;
}

void RecordingControl::checkShortcutSelf(const vesk::Input& input)
{
    Control::checkShortcutSelf(input);
    if (mLogsFrameCalls)
        record("checkShortcutSelf", "");
    else if (mAction)
        mAction("checkShortcutSelf");
}

void RecordingControl::setFocused(bool focused)
{
    // The base state changes before the record, so an action that queries focus sees the new
    // value.
    Control::setFocused(focused);
    record("setFocused", focused ? "1" : "0");
}

void RecordingControl::setMouseOver(bool mouseOver)
{
    Control::setMouseOver(mouseOver);
    record("setMouseOver", mouseOver ? "1" : "0");
}

void RecordingControl::record(const std::string& event, const std::string& arguments)
{
    // With no arguments there is no trailing space, for example "a animateSelf".
    mLog.push_back(arguments.empty() ? mName + " " + event : mName + " " + event + " " + arguments);
    // Last: the action may remove this control, which its caller still holds.
    if (mAction)
        mAction(event);
}

} // namespace corvane_test
