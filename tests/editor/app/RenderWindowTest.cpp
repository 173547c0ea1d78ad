/*
 * Tests the render-settings panel of the editor. Controls are found either by label or by the text
 * of a list's first item, and they are checked against the fields of the current document. The
 * tests cover preset lists that apply a value without keeping a selection, and one undo gesture
 * after which the panel is rebuilt and its controls bind to the restored document. They also check
 * each bound control's range and item count, and that every drawer is present and open.
 */
#include "corvane/editor/app/RenderWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "corvane/editor/app/Editor.h"
#include "corvane/gui/CheckBox.h"
#include "corvane/gui/Drawer.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/ValueTracker.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "support/ControlSearch.h"
#include "support/EditorPanelTest.h"

using corvane_test::EditorHarness;
using corvane_test::findByLabel;
using corvane_test::findControl;
using vesk::Editor;
using vesk::ListBox;

namespace {

class RenderWindowTest : public corvane_test::EditorPanelTest
{
protected:
    void SetUp() override
    {
        corvane_test::EditorPanelTest::SetUp();
        begin(1);
    }

    vesk::Control& panel() { return *mHarness->editor().mRenderWindow; }

    // The list whose first item reads the text.
    ListBox* listStartingWith(const std::string& item)
    {
        // Returns null when no list has that first item, because `dynamic_cast` of null yields
        // null.
        return dynamic_cast<ListBox*>(findControl(panel(), [&](vesk::Control& control) {
            const ListBox* box = dynamic_cast<const ListBox*>(&control);
            // The item count is checked first so that `getItem(0)` is never asked of an empty
            // menu.
            return box && box->getMenu()->getItemCount() > 0 && box->getMenu()->getItem(0)->text == item;
        }));
    }
};

TEST_F(RenderWindowTest, RefractiveIndexPresetsSetTheIndexAndLeaveTheListUnmarked)
{
    const struct {
        int item;
        float index;
    } cases[] = {{2, 1.333f}, {0, 1.0f}, {3, 1.34f}, {1, 1.003f}, {2, 1.333f}};
    for (const auto& test : cases) {
        // The list is looked up again on every pass.
        ListBox* presets = listStartingWith("Vacuum (1.000)");
        ASSERT_NE(presets, nullptr);
        presets->getMenu()->selectItem(test.item);
        EXPECT_FLOAT_EQ(document().mRenderOptions.mRefractiveIndex, test.index) << test.item;
        // After a pick the preset list shows neither a selected item nor a checked item. Only the
        // document keeps the value.
        EXPECT_EQ(presets->getSelectedItem(), -1) << test.item;
        EXPECT_EQ(checkedItem(*presets), -1) << test.item;
    }
    // The item texts stay unchanged after the picks.
    EXPECT_STREQ(listStartingWith("Vacuum (1.000)")->getMenu()->getItem(2)->text.c_str(), "Water (1.333)");
}

TEST_F(RenderWindowTest, ControlsWriteTheDocumentAndAnUndoRebuildsWithTheRestoredValues)
{
    Editor& editor = mHarness->editor();
    // The change count starts at 1. The pick and the click that follows it are expected to raise
    // it by exactly one.
    ASSERT_EQ(editor.mChangeCount, 1);
    // One gesture: the list's pick, then the click whose release ends it.
    listStartingWith("1:2 (Half)")->getMenu()->selectItem(2);
    EXPECT_EQ(document().mResolutionMode, 2);
    mHarness->driver().stroke(0, {mHarness->pointOf("Wireframe")});
    // A frame runs after the stroke before the field and the change count are checked.
    mHarness->frame();
    EXPECT_TRUE(document().mRenderOptions.mWireframe);
    EXPECT_EQ(editor.mChangeCount, 2);

    const vesk::CheckBox* before = findByLabel<vesk::CheckBox>(panel(), "Wireframe");
    // Undoes one step. The panel is rebuilt, so a pointer from before the undo must not be reused;
    // `before` is only compared, never dereferenced.
    editor.historyRevert(-1);
    const vesk::CheckBox* after = findByLabel<vesk::CheckBox>(panel(), "Wireframe");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << "rebuilt for the new document";
    EXPECT_FALSE(document().mRenderOptions.mWireframe);
    EXPECT_FALSE(after->getConverter()->toBool());
    const ListBox* resolution = listStartingWith("1:2 (Half)");
    EXPECT_EQ(document().mResolutionMode, 1);
    // The reverted resolution, 1, shows as both selected and checked in the rebuilt list.
    EXPECT_EQ(resolution->getSelectedItem(), 1);
    EXPECT_EQ(checkedItem(*resolution), 1);

    // The rebuilt controls write the new document.
    mHarness->driver().stroke(0, {mHarness->pointOf("Wireframe")});
    mHarness->frame();
    EXPECT_TRUE(document().mRenderOptions.mWireframe);
}

TEST_F(RenderWindowTest, EveryBoundControlWritesItsOwnFieldOverItsRange)
{
    using Document = vesk::DocumentSceneObject;
    using Read = float (*)(const Document&);
    // A label shared by two kinds (the wireframe's switch and its opacity)
    // is told apart by the kind; lists count their items, sliders span a range.
    enum Kind { CHECK, SLIDER, LIST };
    const struct {
        Kind kind;
        const char* label;
        Read read;
        float low;
        float high;
    } bound[] = {
        {LIST, "Resolution", [](const Document& d) { return float(d.mResolutionMode); }, 0.0f, 2.0f},
        {CHECK, "Retina Display", [](const Document& d) { return float(d.mRetina); }, 0.0f, 1.0f},
        {LIST, "Anti-aliasing", [](const Document& d) { return float(d.mAntiAliasing); }, 0.0f, 1.0f},
        {LIST, "Stereo Mode", [](const Document& d) { return float(d.mStereoMode); }, 0.0f, 3.0f},
        {CHECK, "Swap Eyes", [](const Document& d) { return float(d.mSwapEyes); }, 0.0f, 1.0f},
        {SLIDER, "Eye Separation", [](const Document& d) { return d.mEyeSeparation; }, 0.0f, 10.0f},
        {CHECK, "Wireframe", [](const Document& d) { return float(d.mRenderOptions.mWireframe); }, 0.0f, 1.0f},
        {SLIDER, "Wireframe", [](const Document& d) { return d.mRenderOptions.mWireColor.w; }, 0.0f, 1.0f},
        {CHECK, "Local Reflections", [](const Document& d) { return float(d.mRenderOptions.mLocalReflections); },
         0.0f, 1.0f},
        {CHECK, "High-Res Shadows", [](const Document& d) { return float(d.mRenderOptions.mHighResShadows); }, 0.0f,
         1.0f},
        {CHECK, "Ambient Occlusion", [](const Document& d) { return float(d.mRenderOptions.mOcclusion); }, 0.0f,
         1.0f},
        {SLIDER, "Occlusion Strength", [](const Document& d) { return d.mRenderOptions.mOcclusionStrength; }, 0.0f,
         16.0f},
        {SLIDER, "Occlusion Size", [](const Document& d) { return d.mRenderOptions.mOcclusionSize; }, 0.0f, 0.3f},
        {CHECK, "Use Watermark", [](const Document& d) { return float(d.mWatermark.mEnabled); }, 0.0f, 1.0f},
        {CHECK, "Hide in Viewport", [](const Document& d) { return float(d.mWatermark.mHideInViewport); }, 0.0f,
         1.0f},
        {LIST, "Size", [](const Document& d) { return float(d.mWatermark.mScaleShift); }, 0.0f, 1.0f},
        {CHECK, "Dark", [](const Document& d) { return float(d.mWatermark.mDark); }, 0.0f, 1.0f},
        {CHECK, "Two-Tone", [](const Document& d) { return float(d.mWatermark.mTwoTone); }, 0.0f, 1.0f},
        {SLIDER, "X Position", [](const Document& d) { return d.mWatermark.mX; }, 0.0f, 1.0f},
        {SLIDER, "Y Position", [](const Document& d) { return d.mWatermark.mY; }, 0.0f, 1.0f},
    };
    for (const auto& entry : bound) {
        SCOPED_TRACE(entry.label);
        vesk::ValueTracker* control = nullptr;
        if (entry.kind == CHECK)
            control = findByLabel<vesk::CheckBox>(panel(), entry.label);
        else if (entry.kind == SLIDER)
            control = findByLabel<vesk::Slider>(panel(), entry.label);
        else
            control = findByLabel<ListBox>(panel(), entry.label);
        ASSERT_NE(control, nullptr);
        // Only sliders carry `getMin` and `getMax`. Lists are checked through their item count
        // instead.
        if (auto* slider = dynamic_cast<vesk::Slider*>(control)) {
            EXPECT_FLOAT_EQ(slider->getMin(), entry.low);
            EXPECT_FLOAT_EQ(slider->getMax(), entry.high);
        }
        if (auto* list = dynamic_cast<ListBox*>(control)) {
            // Lists are indexed from 0, so a `high` of 3 for "Stereo Mode" means 4 items.
            EXPECT_EQ(list->getMenu()->getItemCount(), int(entry.high) + 1);
        }
        // Both ends of the range, each end read back from the field.
        for (const float value : {entry.high, entry.low, entry.high}) {
            // Writes through the control's converter, as a user edit would, then reads the field
            // straight from the document.
            control->getConverter()->fromFloat(value);
            EXPECT_FLOAT_EQ(entry.read(document()), value);
        }
    }
}

TEST_F(RenderWindowTest, TheWatermarkSizeIsUnmarkedAfterEveryRebuild)
{
    // The first pass checks the first build and the second pass checks the build after `newScene`.
    // Each pass ends with another new scene.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        const ListBox* size = findByLabel<ListBox>(panel(), "Size");
        ASSERT_NE(size, nullptr);
        ASSERT_EQ(size->getMenu()->getItemCount(), 2);
        EXPECT_EQ(checkedItem(*size), -1) << rebuild;
        // The list shows no mark even though the field holds 1.
        EXPECT_EQ(document().mWatermark.mScaleShift, 1) << "the value itself stays";
        mHarness->editor().newScene();
    }
    // A pick marks it and writes the field.
    ListBox* size = findByLabel<ListBox>(panel(), "Size");
    // Item 0 is picked so that the write can be told apart from the stored 1.
    size->getMenu()->selectItem(0);
    EXPECT_EQ(document().mWatermark.mScaleShift, 0);
    EXPECT_EQ(checkedItem(*size), 0);
}

TEST_F(RenderWindowTest, TheTabShowsItsFiveDrawers)
{
    const char* drawers[] = {"Viewport", "Stereo 3D", "Scene", "Lighting", "Watermark"};
    for (const char* title : drawers) {
        const vesk::Drawer* drawer = findByLabel<vesk::Drawer>(panel(), title);
        ASSERT_NE(drawer, nullptr) << title;
        EXPECT_TRUE(drawer->getOpen()) << title;
    }
    const char* labels[] = {"Retina Display", "Oculus Rift", "Eye Separation", "Refractive Index: ",
                            "Occlusion Strength", "Hide in Viewport", "Y Position"};
    // A frame runs before the labels are searched.
    mHarness->frame();
    for (const char* label : labels)
        EXPECT_NE(findControl(panel(), [&](vesk::Control& control) {
                      // A label may be a list item rather than a control's own text, so the items
                      // of every list are searched as well.
                      const ListBox* box = dynamic_cast<const ListBox*>(&control);
                      if (box)
                          for (int i = 0; i < box->getMenu()->getItemCount(); ++i)
                              if (box->getMenu()->getItem(i)->text == label)
                                  return true;
                      return label == std::string(control.getText());
                  }),
                  nullptr)
            << label;
}

} // namespace
