/*
 * Checks that InputSurface stores the button, position and per-event deltas of each mouse event,
 * and calls the matching owner callback with the owner pointer as user data. It also checks that
 * events are still recorded once a callback is cleared. Finally it checks that the modifier mask
 * is rebuilt from the held keys on every frame while the bits above the four modifier bits are
 * kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/gui/GUI.h"
#include "corvane/gui/InputSurface.h"
#include "support/GUIFrameTest.h"

using vesk::Control;
using vesk::InputSurface;
using vesk::SmartReference;

namespace {

// What a surface's owner sees in its callbacks.
struct Owner {
    std::vector<std::string> seen;

    // Formats one line as event, button, x, y, dx and dy. Each value is read from the surface
    // fields at the moment of the callback and truncated to int.
    static void record(Control* sender, void* user, const char* event)
    {
        const InputSurface& surface = *static_cast<InputSurface*>(sender);
        static_cast<Owner*>(user)->seen.push_back(
            std::string(event) + " " + std::to_string(surface.mButton) + " " +
            std::to_string(static_cast<int>(surface.mX)) + " " + std::to_string(static_cast<int>(surface.mY)) + " " +
            std::to_string(static_cast<int>(surface.mDX)) + " " + std::to_string(static_cast<int>(surface.mDY)));
    }
    static void onDown(Control* sender, void* user) { record(sender, user, "down"); }
    static void onUp(Control* sender, void* user) { record(sender, user, "up"); }
    static void onDrag(Control* sender, void* user) { record(sender, user, "drag"); }
    static void onMove(Control* sender, void* user) { record(sender, user, "move"); }
};

} // namespace

class InputSurfaceTest : public corvane_test::GUIFrameTest
{
};

TEST_F(InputSurfaceTest, EachMouseEventIsRecordedAndHandedToItsCallback)
{
    Owner owner;
    SmartReference<InputSurface> surface = new InputSurface;
    surface->setBounds(vesk::GUIRect(0, 0, 300, 200));
    surface->mOnMouseDown = {Owner::onDown, &owner};
    surface->mOnMouseUp = {Owner::onUp, &owner};
    surface->mOnMouseDrag = {Owner::onDrag, &owner};
    surface->mOnMouseMove = {Owner::onMove, &owner};
    vesk::GUI::setRoot(surface);

    // The first move starts from (0, 0), so its delta is the whole position (10, 20). Presses and
    // releases report zero deltas, and the drag from (10, 20) to (15, 18) gives (5, -2).
    mDriver.moveTo(10, 20);
    mDriver.frame();
    mDriver.press(Control::MOUSE_BUTTON_RIGHT, 10, 20);
    mDriver.frame();
    mDriver.moveTo(15, 18);
    mDriver.frame();
    mDriver.release(Control::MOUSE_BUTTON_RIGHT, 15, 18);
    mDriver.frame();
    EXPECT_EQ(owner.seen, (std::vector<std::string>{"move 0 10 20 10 20", "down 2 10 20 0 0", "drag 2 15 18 5 -2",
                                                    "up 2 15 18 0 0"}));

    // Without callbacks the events are still recorded.
    surface->mOnMouseMove = {};
    // mDY becomes 50 - 18 = 32, measured from the last recorded event. mButton keeps the right
    // button even after its release.
    mDriver.moveTo(40, 50);
    mDriver.frame();
    EXPECT_EQ(owner.seen.size(), 4u);
    EXPECT_EQ(surface->mX, 40.0f);
    EXPECT_EQ(surface->mDY, 32.0f);
    EXPECT_EQ(surface->mButton, Control::MOUSE_BUTTON_RIGHT);
}

TEST_F(InputSurfaceTest, TheModifierMaskFollowsTheHeldKeysEveryFrame)
{
    SmartReference<InputSurface> surface = new InputSurface;
    vesk::GUI::setRoot(surface);
    surface->mModifiers = 0x100; // bits beyond the four modifiers stay
    const struct {
        uint16_t held;
        uint16_t mask;
    } cases[] = {
        {KMOD_LSHIFT, 0x101},
        {KMOD_LCTRL, 0x10A}, // Ctrl holds Cmd down too
        {KMOD_LALT | KMOD_LSHIFT, 0x105},
        {KMOD_LGUI, 0x100},
        {KMOD_NONE, 0x100},
    };
    // Each case replaces the whole held state. The table shows Shift as 0x1, Alt as 0x4, Ctrl as
    // 0x2 together with 0x8, and Super as nothing, each ORed over the kept 0x100.
    for (const auto& entry : cases) {
        mDriver.holdModifiers(entry.held);
        mDriver.frame();
        EXPECT_EQ(surface->mModifiers, entry.mask) << entry.held;
    }
}
