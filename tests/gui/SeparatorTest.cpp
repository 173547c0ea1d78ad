/*
 * Checks a horizontal separator between two stacked panels. A drag moves height from one panel to
 * the other without taking either below a minimum, and hovering changes the mouse cursor. Each
 * case builds its own root and panels, drags from the separator's middle and reads the panels'
 * heights back.
 */
#include <gtest/gtest.h>

#include "corvane/gui/GUI.h"
#include "corvane/gui/Separator.h"
#include "corvane/platform/services/WindowSystem.h"
#include "support/GUIFrameTest.h"

using vesk::Control;
using vesk::GUIRect;
using vesk::Separator;
using vesk::SmartReference;
using vesk::WindowSystem;

class SeparatorTest : public corvane_test::GUIFrameTest
{
};

// Two panels, 30 high above (y 100..130) and 30 below (y 64..94), the
// separator between them; a drag never shrinks either below the minimum.
TEST_F(SeparatorTest, DraggingTradesHeightDownToTheMinimum)
{
    // dy is in window points, upwards. Dragging up takes height from the panel above and gives it
    // to the one below, limited by the minimum. With 30 high panels and a minimum of 25, only 5 of
    // the 10 points move, and a minimum of 30 lets nothing move.
    const struct {
        const char* name;
        float minimum;
        int dy;
        float above, below;
    } cases[] = {
        {"up 10 with a minimum of 25 moves 5", 25, 10, 25, 35},
        {"up 10 with room", 10, 10, 20, 40},
        {"down 10 with a minimum of 25 moves 5", 25, -10, 35, 25},
        {"down 10 with room", 10, -10, 40, 20},
        {"at the minimum nothing moves", 30, 10, 30, 30},
    };
    for (const auto& entry : cases) {
        SmartReference<Control> root = new Control;
        root->setBounds(GUIRect(0, 0, 500, 400));
        SmartReference<Control> above = new Control, below = new Control;
        above->setBounds(GUIRect(10, 100, 210, 130));
        below->setBounds(GUIRect(10, 64, 210, 94));
        SmartReference<Separator> separator = new Separator;
        separator->setBounds(GUIRect(10, 94, 210, 100));
        separator->setSeparatedControls(above, below, entry.minimum);
        for (const SmartReference<Control>& control : {above, below, SmartReference<Control>(separator)})
            root->add(control);
        vesk::GUI::setRoot(root);
        // y 97 is the middle of the separator at 94..100.
        mDriver.stroke(Control::MOUSE_BUTTON_LEFT, {{100, 97}, {100, 97 + entry.dy}});
        EXPECT_EQ(above->getBounds().getHeight(), entry.above) << entry.name;
        EXPECT_EQ(below->getBounds().getHeight(), entry.below) << entry.name;
        EXPECT_EQ(above->getBounds().getY0(), 100.0f) << entry.name << ": the bottom stays until a layout";
    }
}

TEST_F(SeparatorTest, ItIsAsTallAsItsSkinAndShowsTheUpDownCursorWhileHovered)
{
    SmartReference<Control> root = new Control;
    root->setBounds(GUIRect(0, 0, 500, 400));
    SmartReference<Separator> separator = new Separator;
    EXPECT_EQ(separator->getBounds().getHeight(), 6.0f);
    separator->setBounds(GUIRect(10, 94, 210, 100));
    root->add(separator);
    vesk::GUI::setRoot(root);
    // The cursor is recorded before hovering, so the test can check it is restored once the
    // pointer leaves.
    const WindowSystem::MouseCursor before = WindowSystem::getMouseCursor();
    // (100, 97) is on the separator, and (100, 200) is clear of it.
    mDriver.moveTo(100, 97);
    mDriver.frame();
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_RESIZE_UP_DOWN);
    mDriver.moveTo(100, 200);
    mDriver.frame();
    EXPECT_EQ(WindowSystem::getMouseCursor(), before);
}
