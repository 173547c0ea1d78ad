#include "support/GUIFrameTest.h"

#include <unistd.h>

#include <climits>

#include "corvane/gui/GUI.h"

namespace corvane_test {

void GUIFrameTest::SetUp()
{
    GLTest::SetUp();
    char folder[PATH_MAX];
    ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
    mSavedFolder = folder;
    // The build puts "data" beside the program, as the application finds it.
    ASSERT_EQ(chdir(CORVANE_BINARY_DIR), 0);
}

void GUIFrameTest::TearDown()
{
    vesk::GUI::reset();
    EXPECT_EQ(RecordingControl::sLive, 0) << "a recording control outlived its test";
    if (!mSavedFolder.empty()) {
        EXPECT_EQ(chdir(mSavedFolder.c_str()), 0);
    }
    GLTest::TearDown();
}

} // namespace corvane_test
