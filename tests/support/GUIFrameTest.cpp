/*
 * Ends each GUI frame test: the GUI is reset, no recording control may remain, then GL tears down.
 */
#include "support/GUIFrameTest.h"

#include "corvane/gui/GUI.h"

namespace corvane_test {

void GUIFrameTest::TearDown()
{
    vesk::GUI::reset();
    EXPECT_EQ(RecordingControl::sLive, 0) << "a recording control outlived its test";
    GLTest::TearDown();
}

} // namespace corvane_test
