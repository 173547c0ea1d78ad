/*
 * Drives a scene object's property panel the way a user would. showPanel builds the panel into an
 * AutoWindow, sizes it and makes it the GUI root. find and after locate controls by label, and
 * enter and click send input through mDriver, moving the panel so the target point lies inside the
 * window. TearDown lets go of the panel, then resets the GUI, then tears down the scene fixture.
 */
#include "scene/PanelFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "corvane/gui/GUI.h"
#include "corvane/scene/objects/SceneObject.h"
#include "support/ControlSearch.h"

namespace corvane_test {

namespace {

using vesk::Control;
using vesk::SmartReference;

constexpr float sPanelWidth = 320.0f;

} // namespace

void ScenePanelTest::TearDown()
{
    // The fixture's reference goes first, then the GUI's state, then the scene and device in the
    // base TearDown.
    mPanel = nullptr;
    vesk::GUI::reset();
    SceneGLTest::TearDown();
}

void ScenePanelTest::showPanel(vesk::SceneObject& object)
{
    mPanel = new vesk::AutoWindow(nullptr);
    object.placeGUI(mPanel.get());
    // As wide as the editor's properties panel, the controls stretching;
    // the height is known once the rows are laid out at that width.
    mPanel->setBounds(vesk::GUIRect(0.0f, 0.0f, sPanelWidth, GUIFrameDriver::sWindowHeight));
    float width = 0.0f, height = 0.0f;
    bool stretchWidth = false, stretchHeight = false;
    mPanel->getDesiredSize(width, height, stretchWidth, stretchHeight);
    // The max keeps the width at least 320 so stretching controls fill it. The height is whatever
    // the rows need and may exceed the window, which click allows for by moving the panel.
    mPanel->setBounds(vesk::GUIRect(0.0f, 0.0f, std::max(width, sPanelWidth), height));
    vesk::GUI::setRoot(mPanel);
}

SmartReference<Control> ScenePanelTest::find(const std::string& label, unsigned nth) const
{
    return SmartReference<Control>(findByLabel(*mPanel, label, nth));
}

SmartReference<Control> ScenePanelTest::after(const std::string& label, unsigned nth) const
{
    const SmartReference<Control> labelled = find(label, nth);
    // A missing label gives null instead of searching after nothing.
    return SmartReference<Control>(labelled ? controlAfter(*labelled) : nullptr);
}

void ScenePanelTest::enter(const SmartReference<Control>& box, const char* text)
{
    // Focusing a box selects all it shows.
    click(box);
    vesk::GUI::setFocus(box);
    // The click selected all the box's text, so the typed text replaces it and the return ends the
    // entry.
    mDriver.typeTextAndReturn(text);
}

void ScenePanelTest::click(const SmartReference<Control>& control, float across)
{
    // In this void helper a failed assertion ends only click; the calling test carries on unless
    // it checks for the fatal failure.
    ASSERT_TRUE(control);
    const vesk::GUIRect& bounds = control->getBounds();
    float x = across * bounds.getWidth();
    float y = 0.5f * bounds.getHeight();
    control->makeWorldSpace(x, y);
    // Bring the point to the window's middle height.
    const float shift = std::floor(0.5f * GUIFrameDriver::sWindowHeight - y);
    vesk::GUIRect moved = mPanel->getBounds();
    moved.shift(0.0f, shift);
    mPanel->setBounds(moved);
    const int px = static_cast<int>(std::lround(x));
    const int py = static_cast<int>(std::lround(y + shift));
    // The shift puts y inside the window, so only x is checked: a point beyond the window's width
    // fails the test.
    ASSERT_GE(px, 0);
    ASSERT_LT(px, GUIFrameDriver::sWindowWidth);
    mDriver.stroke(Control::MOUSE_BUTTON_LEFT, {{px, py}});
}

} // namespace corvane_test
