#include "support/EditorHarnessTest.h"

#include "support/FailurePicture.h"

namespace corvane_test {

EditorHarness& EditorHarnessTest::start(const std::vector<std::string>& arguments, EditorHarness::UserSetup setup,
                                        EditorHarness::Size size)
{
    // One editor at a time: the GUI has one root.
    mHarness.reset();
    mHarness = std::make_unique<EditorHarness>(arguments, setup, size);
    return *mHarness;
}

void EditorHarnessTest::TearDown()
{
    if (mHarness && failurePictureWanted())
        writeFailurePicture(mHarness->readBack());
    mHarness.reset();
    GLTest::TearDown();
}

} // namespace corvane_test
