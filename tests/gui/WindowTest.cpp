/*
 * Tests Window placement and dragging through the frame driver. Each test builds a 400 x 300 root
 * control holding one window, runs frames, and then checks the window's bounds and the mouse
 * cursor. After a frame, a titled window is pulled back so that it lies four points inside its
 * parent. Its title bar also drags it and shows the moving cursor while the left button is held.
 * An untitled window has a title bar height of 0, is never moved by that pull-back and ignores the
 * same drag. The y axis grows upward, so the title bar sits just under a window's top edge, y1.
 */
#include <gtest/gtest.h>

#include "corvane/gui/GUI.h"
#include "corvane/gui/Window.h"
#include "corvane/platform/services/WindowSystem.h"
#include "support/GUIFrameTest.h"

using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;
using vesk::Window;
using vesk::WindowSystem;

class WindowTest : public corvane_test::GUIFrameTest
{
protected:
    // A 400 x 300 root holding a window at the given bounds.
    SmartReference<Window> place(const char* title, const GUIRect& bounds)
    {
        // The root must have bounds before the window is added, because the titled cases measure
        // the four-point margin against these 400 x 300 bounds.
        SmartReference<Control> root = new Control;
        root->setBounds(GUIRect(0, 0, 400, 300));
        SmartReference<Window> window = new Window(title);
        window->setBounds(bounds);
        root->add(window);
        vesk::GUI::setRoot(root);
        return window;
    }
};

// Worked numbers: a 100-wide window at x 350 to 450 ends at x0 = 400 - 4 - 100 = 296, and y0 = 300
// - 4 - 100 = 196. One past the left or bottom ends at 4. One larger than the parent also ends at
// 4, so the left and bottom edges win when both sides cannot fit.
TEST_F(WindowTest, ATitledWindowIsKeptFourPointsInsideItsParent)
{
    const struct {
        const char* name;
        const char* title;
        GUIRect bounds;
        float x0, y0;
    } cases[] = {
        {"inside: unmoved", "Title", GUIRect(50, 50, 150, 150), 50, 50},
        {"past the right and top", "Title", GUIRect(350, 250, 450, 350), 296, 196},
        {"past the left and bottom", "Title", GUIRect(-30, -10, 70, 90), 4, 4},
        {"larger than the parent", "Title", GUIRect(-50, -50, 500, 400), 4, 4},
        {"untitled: never moved", nullptr, GUIRect(350, 250, 450, 350), 350, 250},
    };
    for (const auto& entry : cases) {
        SmartReference<Window> window = place(entry.title, entry.bounds);
        // The pull-back happens during a frame, so bounds read before mDriver.frame() would still
        // be the ones passed to setBounds.
        mDriver.frame();
        EXPECT_EQ(window->getBounds().getX0(), entry.x0) << entry.name;
        EXPECT_EQ(window->getBounds().getY0(), entry.y0) << entry.name;
        // Resetting after each case lets the next place() install a new root without windows from
        // earlier cases.
        vesk::GUI::reset();
    }
}

TEST_F(WindowTest, TheTitleBarDragsTheWindowWithTheMoveCursor)
{
    SmartReference<Window> window = place("Title", GUIRect(50, 50, 250, 200));
    const float titleHeight = window->getTitleBarHeight();
    ASSERT_GT(titleHeight, 0.0f);
    // The cursor is recorded first, so the test can check that a press outside the bar and a
    // release leave it as it was.
    const WindowSystem::MouseCursor before = WindowSystem::getMouseCursor();

    // Below the title bar: nothing.
    const int belowBar = static_cast<int>(200 - titleHeight - 2);
    // For example, with a 20-point bar the bar covers y 180 to 200, and belowBar = 178 lies two
    // points under it, inside the window body.
    mDriver.moveTo(100, belowBar);
    mDriver.frame();
    mDriver.press(Control::MOUSE_BUTTON_LEFT, 100, belowBar);
    mDriver.frame();
    EXPECT_EQ(WindowSystem::getMouseCursor(), before);
    mDriver.moveTo(120, belowBar + 5);
    mDriver.frame();
    EXPECT_EQ(window->getBounds().getX0(), 50.0f);
    mDriver.release(Control::MOUSE_BUTTON_LEFT, 120, belowBar + 5);
    mDriver.frame();

    // In the title bar: dragged while the button is held.
    mDriver.moveTo(100, 198);
    mDriver.frame();
    mDriver.press(Control::MOUSE_BUTTON_LEFT, 100, 198);
    mDriver.frame();
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_MOVING);
    // The move from (100, 198) to (130, 188) is a (+30, -10) offset, and the window moves by the
    // same amount: x0 goes from 50 to 80 and y0 from 50 to 40.
    mDriver.moveTo(130, 188);
    mDriver.frame();
    EXPECT_EQ(window->getBounds().getX0(), 80.0f);
    EXPECT_EQ(window->getBounds().getY0(), 40.0f);
    mDriver.release(Control::MOUSE_BUTTON_LEFT, 130, 188);
    mDriver.frame();
    EXPECT_EQ(WindowSystem::getMouseCursor(), before);
    // Once the button is released the drag ends, so further moves no longer shift the window.
    mDriver.moveTo(160, 150);
    mDriver.frame();
    EXPECT_EQ(window->getBounds().getX0(), 80.0f);
}

TEST_F(WindowTest, AnUntitledWindowHasNoTitleBarAndIsNeverDragged)
{
    SmartReference<Window> window = place(nullptr, GUIRect(50, 50, 250, 200));
    EXPECT_EQ(window->getTitleBarHeight(), 0.0f);
    EXPECT_STREQ(window->getText(), "");
    // The press uses the same points as the titled drag. Without a title bar, y 198 is plain
    // window area, so nothing moves.
    mDriver.moveTo(100, 198);
    mDriver.frame();
    mDriver.press(Control::MOUSE_BUTTON_LEFT, 100, 198);
    mDriver.frame();
    mDriver.moveTo(130, 188);
    mDriver.frame();
    mDriver.release(Control::MOUSE_BUTTON_LEFT, 130, 188);
    mDriver.frame();
    EXPECT_EQ(window->getBounds().getX0(), 50.0f);
}
