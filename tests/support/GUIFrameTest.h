#pragma once

#include <cstdint>

#include "corvane/gui/Control.h"
#include "support/GLTest.h"
#include "support/GUIFrameDriver.h"
#include "support/RecordingControl.h"

namespace corvane_test {

// The button the cases click with.
constexpr uint32_t LEFT = vesk::Control::MOUSE_BUTTON_LEFT;

// The fixture of GUI tests that play frames: the GL context (controls load
// their font sheet and skins through the device), a frame driver with its
// fake clock, and a shared log for recording controls. Afterwards the GUI
// lets go of its root, focus, mouse-over control and captures, and no
// recording control may be left.
class GUIFrameTest : public GLTest
{
protected:
    void TearDown() override;

    GUIFrameDriver mDriver;
    RecordingControl::Log mLog;
};

} // namespace corvane_test
