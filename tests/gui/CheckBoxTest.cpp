/*
 * Tests a check box bound to a bool. Left presses flip the bound value on the press itself and
 * raise one callback each, while right presses and disabled boxes change nothing. The desired size
 * covers box, gap and label without stretching, and drawn boxes show the flag's value at each
 * draw. Frame tests drive pointer events through the fixture's driver; draw tests read pixels back
 * from the rendered picture.
 */
#include <gtest/gtest.h>

#include <array>

#include "corvane/gui/CheckBox.h"
#include "corvane/gui/GUI.h"
#include "support/CallbackCounter.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"

using corvane_test::CallbackCounter;
using vesk::CheckBox;
using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;

namespace {

using corvane_test::LEFT;

} // namespace

class CheckBoxTest : public corvane_test::GUIFrameTest
{
};

// Each left press toggles at once, on the box or on the label, wherever the
// release happens; each raises one event.
TEST_F(CheckBoxTest, EachPressTogglesTheBoundBoolAndRaisesOneEvent)
{
    SmartReference<Control> root = new Control;
    root->setBounds(GUIRect(0, 0, 400, 300));
    SmartReference<CheckBox> box = new CheckBox("Shadows");
    box->setBounds(GUIRect(10, 10, 110, 26));
    root->add(box);
    vesk::GUI::setRoot(root);
    bool shadows = false;
    box->trackValue(shadows);
    CallbackCounter counter;
    counter.listen(box->mCallback);

    // Steps run in order on one box, so value and event count carry over between rows: the count
    // reaches 3 on the third row and stays there for the right-button and disabled rows.
    const struct {
        const char* name;
        bool enabled;
        uint32_t button;
        std::array<int, 2> press, release;
        bool value;
        int events;
    } steps[] = {
        {"a press on the box", true, LEFT, {12, 18}, {12, 18}, true, 1},
        {"a second press toggles back", true, LEFT, {12, 18}, {12, 18}, false, 2},
        {"a press on the label, released outside", true, LEFT, {100, 18}, {200, 100}, true, 3},
        {"the right button", true, Control::MOUSE_BUTTON_RIGHT, {12, 18}, {12, 18}, true, 3},
        {"disabled", false, LEFT, {12, 18}, {12, 18}, true, 3},
    };
    for (const auto& step : steps) {
        box->setEnabled(step.enabled);
        mDriver.moveTo(step.press[0], step.press[1]);
        mDriver.press(step.button, step.press[0], step.press[1]);
        // The frame between press and release lets the press be handled before the check, so a box
        // that toggled only on release would fail here.
        mDriver.frame();
        EXPECT_EQ(shadows, step.value) << step.name << ": toggled on the press";
        mDriver.release(step.button, step.release[0], step.release[1]);
        mDriver.frame();
        EXPECT_EQ(shadows, step.value) << step.name;
        EXPECT_EQ(counter.count, step.events) << step.name;
    }
}

TEST_F(CheckBoxTest, TheDesiredSizeIsTheBoxTheGapAndTheLabel)
{
    SmartReference<CheckBox> box = new CheckBox("Wireframe");
    const vesk::Font& font = box->getFont();
    float width = 0, height = 0;
    bool stretchWidth = true, stretchHeight = true;
    box->getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_EQ(height, font.getSize());
    // The width must exceed the label plus a gap of floor(0.15 × font size), e.g. a size of 16
    // gives a gap of 2; the box's width is what makes it strictly greater.
    EXPECT_GT(width, font.getStringWidth("Wireframe", vesk::Font::sNoLimit) + std::floor(0.15f * font.getSize()));
    EXPECT_FALSE(stretchWidth || stretchHeight);
}

class CheckBoxDrawTest : public corvane_test::GUITest
{
};

// The box shows the bound value as it is at the draw, and greys when
// disabled: three boxes side by side, bound to the same flag.
TEST_F(CheckBoxDrawTest, TheBoxShowsTheValueAtEveryDraw)
{
    // All three boxes are bound to this one flag, so a single write changes what each shows at the
    // next draw.
    bool flag = false;
    SmartReference<Control> root = new Control;
    root->setBounds(GUIRect(0, 0, 96, 64));
    for (int i = 0; i < 3; ++i) {
        SmartReference<CheckBox> box = new CheckBox("");
        box->setBounds(GUIRect(float(32 * i), 0, float(32 * i + 32), 64));
        box->trackValue(flag);
        box->setEnabled(i < 2);
        root->add(box);
    }
    vesk::GUI::setRoot(root);
    vesk::GUI::draw();
    // (6, 32) lies in the first box's skin while the flag is false; (20, 32) is still within that
    // box's bounds but past its skin.
    const std::array<uint8_t, 4> unchecked = pixel(6, 32);
    EXPECT_EQ(pixel(20, 32), sBackground) << "the box is its skin's size, at the left";
    flag = true;
    vesk::GUI::draw();
    // x 38 falls in the second, enabled box (32 to 64) and x 70 in the third, disabled one.
    EXPECT_NE(pixel(38, 32), unchecked);
    EXPECT_NE(pixel(70, 32), pixel(38, 32)) << "greyed";
}
