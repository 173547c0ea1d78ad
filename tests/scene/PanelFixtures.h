#pragma once

#include <string>

#include "corvane/gui/AutoWindow.h"
#include "scene/SceneFixtures.h"
#include "support/GUIFrameDriver.h"

namespace corvane_test {

// Scene tests that drive an object's property panel the way a user does:
// the panel is built into an untitled auto-laid-out window that becomes the
// GUI's root, and frames of clicks reach its controls through the frame
// driver. Afterwards the GUI lets go of the panel.
class ScenePanelTest : public SceneGLTest
{
protected:
    void TearDown() override;

    // Builds the object's panel and lays it out at its desired size.
    void showPanel(vesk::SceneObject& object);
    // The control of the panel with that label (depth first; the nth of
    // several), or null.
    vesk::SmartReference<vesk::Control> find(const std::string& label, unsigned nth = 0) const;
    // A left click at the fraction of the control's width, half-way up;
    // the panel moves first, when needed, so the point lies in the window.
    void click(const vesk::SmartReference<vesk::Control>& control, float across = 0.5f);

    GUIFrameDriver mDriver;
    vesk::SmartReference<vesk::AutoWindow> mPanel;
};

} // namespace corvane_test
