/*
 * Checks the slider widget through its mapping calls and through simulated mouse input driven one
 * frame at a time. The mapping cases set range, exponent and pivot, then convert a value to a knob
 * fraction and back again. The input tests build a slider in a root control, bind it to a local
 * float, and read that float after each press, drag and release to see what the slider wrote. A
 * callback counter on mCallback counts the change events, and a separate draw fixture compares
 * pixels at the knob's two end places.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/gui/GUI.h"
#include "corvane/gui/Slider.h"
#include "corvane/platform/services/WindowSystem.h"
#include "support/CallbackCounter.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"

using corvane_test::CallbackCounter;
using vesk::Control;
using vesk::GUIRect;
using vesk::Slider;
using vesk::SmartReference;
using vesk::WindowSystem;

namespace {

using corvane_test::LEFT;

} // namespace

class SliderTest : public corvane_test::GUIFrameTest
{
protected:
    // A slider at (10, 10)-(210, 30) of a root over the window: 200 points
    // wide, its knob 10 wide, so 190 points of travel.
    SmartReference<Slider> sliderInRoot(float& value)
    {
        // The root spans the window, so the driver's window coordinates reach the slider
        // unshifted; with the slider's x origin at 10, window x 15 is 5 points into it.
        SmartReference<Control> root = new Control;
        root->setBounds(GUIRect(0, 0, 400, 300));
        SmartReference<Slider> slider = new Slider("Gloss");
        slider->setBounds(GUIRect(10, 10, 210, 30));
        slider->trackValue(value);
        root->add(slider);
        vesk::GUI::setRoot(root);
        return slider;
    }
};

TEST_F(SliderTest, KnobPositionAndValueMapBothWays)
{
    // Each row gives the range lo..hi, exponent k and pivot, then a value and the knob fraction it
    // must map to, checked both ways. With k 2 and pivot 0.5, knob 0.75 is halfway up the upper
    // half; 0.5 squared is 0.25 of that half, so the value is 0.5 + 0.25 × 0.5 = 0.625.
    const struct {
        const char* name;
        float lo, hi, k, pivot;
        float value, knob;
    } cases[] = {
        {"linear", 0, 1, 1, 0, 0.3f, 0.3f},
        {"linear over 2..6", 2, 6, 1, 0, 5, 0.75f},
        {"exponent 2: the middle is a quarter", 0, 1, 2, 0, 0.25f, 0.5f},
        {"exponent 2 at the ends", 0, 1, 2, 0, 1, 1},
        {"a pivot stays at its linear place", 2, 6, 3, 4, 4, 0.5f},
        {"at any exponent", 2, 6, 0.5f, 5, 5, 0.75f},
        {"above the pivot", 0, 1, 2, 0.5f, 0.625f, 0.75f},
        {"below the pivot", 0, 1, 2, 0.5f, 0.375f, 0.25f},
        {"a pivot at the low end is ignored", 2, 6, 2, 2, 3, 0.5f},
        {"a pivot at the high end is ignored", 2, 6, 2, 6, 3, 0.5f},
        {"a pivot beyond is ignored", 2, 6, 2, 9, 3, 0.5f},
    };
    // One slider serves every row, so each row sets all three settings and none carries over from
    // the row before.
    SmartReference<Slider> slider = new Slider("Gloss");
    for (const auto& entry : cases) {
        slider->setRange(entry.lo, entry.hi);
        slider->setLogScale(entry.k);
        slider->setLogScaleCenter(entry.pivot);
        EXPECT_NEAR(slider->valueToParametric(entry.value), entry.knob, 1e-5f) << entry.name;
        EXPECT_NEAR(slider->parametricToValue(entry.knob), entry.value, 1e-5f) << entry.name;
    }
    // Only the pivot is reset; the exponent stays 2, and the clamped ends 0 and 1 map to 0 and 1
    // under it anyway.
    slider->setRange(0, 1);
    slider->setLogScaleCenter(0);
    EXPECT_EQ(slider->valueToParametric(-3), 0.0f) << "values are clamped";
    EXPECT_EQ(slider->parametricToValue(2), 1.0f) << "knob positions are clamped";
    // A zero or negative exponent reads back as 1 and maps linearly, so knob 0.3 gives value 0.3.
    for (float k : {0.0f, -2.0f}) {
        slider->setLogScale(k);
        EXPECT_EQ(slider->getLogScale(), 1.0f) << k;
        EXPECT_NEAR(slider->parametricToValue(0.3f), 0.3f, 1e-6f) << k;
    }
}

TEST_F(SliderTest, RangeChangesWaitForTheNextValueWhichIsClampedAndReported)
{
    float value = 5;
    SmartReference<Slider> slider = sliderInRoot(value);
    CallbackCounter counter;
    counter.listen(slider->mCallback);
    // Narrowing the range leaves the bound float at 5 and raises nothing; only the next setValue
    // clamps 7 to the new maximum, 1.
    slider->setRange(0, 1);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(counter.count, 0);
    slider->setValue(7);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(counter.count, 1);
    // Setting the value the slider already holds still counts as an event.
    slider->setValue(1);
    EXPECT_EQ(counter.count, 2) << "raised changed or not";
    slider->setValue(-1);
    EXPECT_EQ(value, 0.0f);
}

// An empty range and a slider no wider than its knob have no knob mapping:
// the knob stays left and the value as it was.
TEST_F(SliderTest, AnEmptyRangeOrNoTravelKeepsTheKnobLeftAndTheValue)
{
    float value = 0.5f;
    SmartReference<Slider> slider = sliderInRoot(value);
    float left = -1, right = -1;
    // With lo equal to hi there is no span, so any value maps to knob fraction 0.
    slider->setRange(1, 1);
    EXPECT_EQ(slider->valueToParametric(1), 0.0f);
    slider->calcKnobCoords(left, right);
    EXPECT_EQ(left, 0.0f);

    slider->setRange(0, 1);
    // Width 10 equals the knob's width and 6 is less, leaving no travel; the stroke presses at
    // window x 12, drags to 40 and back to 11, and the value must stay 0.5.
    for (float width : {10.0f, 6.0f}) {
        slider->setBounds(GUIRect(10, 10, 10 + width, 30));
        mDriver.stroke(LEFT, {{12, 20}, {40, 20}, {11, 20}});
        EXPECT_EQ(value, 0.5f) << width;
        slider->calcKnobCoords(left, right);
        EXPECT_EQ(left, 0.0f) << width;
    }
}

TEST_F(SliderTest, AClickBesideTheKnobMovesItsCentreThereAndAClickOnItDoesNot)
{
    float value = 0;
    SmartReference<Slider> slider = sliderInRoot(value);
    CallbackCounter counter;
    counter.listen(slider->mCallback);
    // The cursor in effect before any press, compared after each release.
    const WindowSystem::MouseCursor before = WindowSystem::getMouseCursor();

    // The knob covers 0..10 of the slider: a press on it moves nothing.
    mDriver.moveTo(15, 20);
    mDriver.frame();
    mDriver.press(LEFT, 15, 20);
    mDriver.frame();
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(WindowSystem::getMouseCursor(), WindowSystem::MOUSE_CURSOR_RESIZE_LEFT_RIGHT);
    // Dragging 10 points moves the value by 10 of the 190 points of travel.
    mDriver.moveTo(25, 20);
    mDriver.frame();
    EXPECT_EQ(counter.count, 1);
    EXPECT_NEAR(value, 10.0f / 190.0f, 1e-5f);
    mDriver.release(LEFT, 25, 20);
    mDriver.frame();
    EXPECT_EQ(WindowSystem::getMouseCursor(), before) << "the cursor of the press is popped";

    // A press at 105 points into the slider puts the knob's centre there.
    mDriver.moveTo(115, 20);
    mDriver.frame();
    // Window x 115 is 105 into the slider; the knob's centre goes there, its left edge to 100, the
    // value near 100 / 190, with one event raised.
    mDriver.press(LEFT, 115, 20);
    mDriver.frame();
    EXPECT_EQ(counter.count, 2);
    float left = 0, right = 0;
    slider->calcKnobCoords(left, right);
    // The knob is 10 wide, so left + 5 is its centre; one point of tolerance.
    EXPECT_NEAR(left + 5, 105, 1.0f);
    mDriver.release(LEFT, 115, 20);
    mDriver.frame();
    EXPECT_EQ(WindowSystem::getMouseCursor(), before);

    // Beyond the end the value stops at the maximum; a disabled slider
    // still follows.
    slider->setEnabled(false);
    // The drag starts at 150 and runs past the right end to 400, so the value clamps to 1.
    mDriver.stroke(LEFT, {{150, 20}, {400, 20}});
    EXPECT_EQ(value, 1.0f);
}

TEST_F(SliderTest, TheDesiredSizeStretchesInWidth)
{
    SmartReference<Slider> slider = new Slider("Gloss");
    float width = 0, height = 0;
    bool stretchWidth = false, stretchHeight = true;
    // The stretch flags start opposite to what is expected, showing that both are written: width
    // twice the label's, height 1.25 times the font size floored.
    slider->getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_EQ(width, 2 * slider->getFont().getStringWidth("Gloss", vesk::Font::sNoLimit));
    EXPECT_EQ(height, std::floor(1.25f * slider->getFont().getSize()));
    EXPECT_TRUE(stretchWidth);
    EXPECT_FALSE(stretchHeight);
}

class SliderDrawTest : public corvane_test::GUITest
{
};

// The knob (a skin 10 x 20, drawn 32 wide and 64 high here) sits at the
// value's place; disabled, it is grey.
TEST_F(SliderDrawTest, TheKnobIsDrawnAtTheValueAndGreysWhenDisabled)
{
    SmartReference<Slider> slider = new Slider("");
    slider->setBounds(GUIRect(0, 0, 96, 64));
    float value = 0;
    slider->trackValue(value);
    vesk::GUI::setRoot(slider);
    vesk::GUI::draw();
    // At value 0 the knob's middle is x 16, half of its drawn 32; x 80 (96 − 16) is where its
    // middle will be at value 1, bare track for now.
    const std::array<uint8_t, 4> knobAtLeft = pixel(16, 32);
    const std::array<uint8_t, 4> track = pixel(80, 32);
    EXPECT_NE(knobAtLeft, track);
    // The bound float is changed directly, with no setValue; the redraw shows the knob moved, so
    // drawing reads the tracked value.
    value = 1;
    vesk::GUI::draw();
    EXPECT_EQ(pixel(80, 32), knobAtLeft);
    EXPECT_EQ(pixel(16, 32), track);
    // Disabled, the knob at the right end is drawn in a colour other than its enabled one.
    slider->setEnabled(false);
    vesk::GUI::draw();
    EXPECT_NE(pixel(80, 32), knobAtLeft);
}
