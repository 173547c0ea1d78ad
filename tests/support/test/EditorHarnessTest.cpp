#include "support/EditorHarness.h"

#include <gtest/gtest.h>

#include "corvane/editor/app/Editor.h"
#include "support/GLTest.h"

namespace {

using corvane_test::EditorHarness;

class EditorHarnessSizes : public corvane_test::GLTest
{
};

// Every harness runs in a window of its own size, whatever size the one
// before it asked for: the window, the editor and the picture read back
// all have it.
TEST_F(EditorHarnessSizes, EachEditorHasTheWindowItAskedFor)
{
    const EditorHarness::Size sizes[] = {EditorHarness::sSmallSize, EditorHarness::sFullSize,
                                         EditorHarness::sSmallSize, EditorHarness::sFullSize};
    for (const EditorHarness::Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        EditorHarness harness({}, EditorHarness::USER_PREPARED, size);
        harness.frame();
        EXPECT_EQ(harness.window().getWidth(), size[0]);
        EXPECT_EQ(harness.window().getHeight(), size[1]);
        const vesk::GUIRect& bounds = harness.editor().getBounds();
        EXPECT_EQ(bounds.getWidth(), float(size[0]));
        EXPECT_EQ(bounds.getHeight(), float(size[1]));
        const vesk::SmartReference<vesk::Image> picture = harness.readBack();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->desc.width, uint32_t(size[0]));
        EXPECT_EQ(picture->desc.height, uint32_t(size[1]));
    }
}

} // namespace
