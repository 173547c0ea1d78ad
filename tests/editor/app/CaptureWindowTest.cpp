/*
 * Tests the capture settings window. Preset choices write the capture size, and Cancel brings back
 * the settings held when the window was shown while OK keeps edits. Keys queued within one frame
 * reach a size box in order, and five-digit sizes draw without clipping or scrolling. A new scene
 * rebinds the window to its own document, and no control may spill out of its parent.
 */
#include "corvane/editor/app/CaptureWindow.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <array>
#include <string>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/TextBox.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "support/ControlSearch.h"
#include "support/EditorPanelTest.h"
#include "support/TextRunRecorder.h"

using corvane_test::findControl;
using vesk::GUIRect;
using vesk::ListBox;

namespace {

class CaptureWindowTest : public corvane_test::EditorPanelTest
{
protected:
    void SetUp() override
    {
        corvane_test::EditorPanelTest::SetUp();
        begin();
    }

    ListBox& presets()
    {
        // The presets list is found as the one ListBox whose menu holds 11 items.
        ListBox* box = dynamic_cast<ListBox*>(findControl(*editor().mCaptureWindow, [](vesk::Control& control) {
            const ListBox* list = dynamic_cast<const ListBox*>(&control);
            return list && list->getMenu()->getItemCount() == 11;
        }));
        EXPECT_NE(box, nullptr);
        return *box;
    }
};

TEST_F(CaptureWindowTest, PresetsSetTheSizeAndLeaveTheListUnmarked)
{
    editor().mCaptureWindow->show();
    // A viewport between whole points is cut, not rounded.
    editor().mViewport->setBounds(GUIRect(300.0f, 0.0f, 1171.5f, 600.0f));
    const struct {
        int item;
        const char* text;
        uint32_t width, height;
    } cases[] = {
        {0, "Match Viewport", 871, 600}, {2, "1280 x 720", 1280, 720},  {4, "2560 x 1440", 2560, 1440},
        {6, "800 x 600", 800, 600},      {10, "2560 x 2048", 2560, 2048}, {0, "Match Viewport", 871, 600},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(presets().getMenu()->getItem(test.item)->text, test.text);
        presets().getMenu()->selectItem(test.item);
        EXPECT_EQ(document().mCaptureWidth, test.width) << test.text;
        EXPECT_EQ(document().mCaptureHeight, test.height) << test.text;
        // Checked and selected both stay -1, so the list acts as a one-shot action and shows no
        // current choice.
        EXPECT_EQ(checkedItem(presets()), -1) << test.text;
        EXPECT_EQ(presets().getSelectedItem(), -1) << test.text;
    }
    // The separators cannot be chosen.
    document().mCaptureWidth = 77;
    presets().getMenu()->selectItem(1);
    presets().getMenu()->selectItem(5);
    EXPECT_EQ(document().mCaptureWidth, 77u);
}

TEST_F(CaptureWindowTest, CancelRestoresTheShownSettingsAndOkayKeepsTheEdits)
{
    vesk::CaptureWindow& window = *editor().mCaptureWindow;
    EXPECT_TRUE(window.getHidden());
    document().mCaptureWidth = 1000;
    // The values set before show are what Cancel must restore.
    document().mTurntableDuration = 2.0f;
    window.show();
    mHarness->frame();
    EXPECT_FALSE(window.getHidden());
    // The window is centred over the editor.
    EXPECT_NEAR(window.getBounds().getCenterX(), 640.0f, 1.0f);
    EXPECT_NEAR(window.getBounds().getCenterY(), 400.0f, 1.0f);

    // Edits go to the document at once, as the bound boxes write them.
    document().mCaptureWidth = 3000;
    document().mCaptureSampling = 0;
    document().mTurntableDuration = 9.0f;
    document().mTurntableClockwise = false;
    mHarness->driver().stroke(0, {mHarness->pointOf("Cancel")});
    EXPECT_TRUE(window.getHidden());
    EXPECT_EQ(document().mCaptureWidth, 1000u);
    EXPECT_EQ(document().mCaptureSampling, 3u);
    EXPECT_EQ(document().mTurntableDuration, 2.0f);
    // Sampling 3 and clockwise were never set here, so they come back to whatever they held when
    // the window was shown.
    EXPECT_TRUE(document().mTurntableClockwise);

    window.show();
    mHarness->frame();
    document().mCaptureWidth = 3000;
    mHarness->driver().stroke(0, {mHarness->pointOf("OK")});
    EXPECT_TRUE(window.getHidden());
    EXPECT_EQ(document().mCaptureWidth, 3000u);
}

TEST_F(CaptureWindowTest, KeysQueuedBetweenTwoFramesEditTheWidthInTheirOrder)
{
    document().mCaptureWidth = 1920;
    editor().mCaptureWindow->show();
    mHarness->frame();
    const std::array<int, 2> box = mHarness->pointOf("1920");
    // Clicking the box found by its text "1920" gives it focus.
    click(box);

    // As a slow frame gets them: End, six Backspaces and "3001", one frame.
    corvane_test::GUIFrameDriver& driver = mHarness->driver();
    // Six Backspaces outrun the four digits, so the extra ones hit an empty box and must do
    // nothing.
    driver.tap(SDLK_END);
    for (int i = 0; i < 6; ++i)
        driver.tap(SDLK_BACKSPACE);
    driver.typeKeys("3001");
    // A single frame reads the whole queue, as a slow frame would.
    mHarness->frame();
    const vesk::SmartReference<vesk::Control> focus = vesk::GUI::getFocus();
    ASSERT_TRUE(focus);
    EXPECT_STREQ(focus->getText(), "3001") << "the box shows every key in the frame that read it";

    driver.tap(SDLK_RETURN);
    // The width reaches the document only when Return commits it; until then the box alone holds
    // "3001".
    mHarness->frame();
    EXPECT_EQ(document().mCaptureWidth, 3001u);
}

// Every digit of a side shows, the box at rest and with the caret after
// the last digit.
TEST_F(CaptureWindowTest, TheSizeBoxesShowFiveDigitsWhole)
{
    vesk::CaptureWindow& window = *editor().mCaptureWindow;
    window.show();
    const struct {
        uint32_t width, height;
    } sizes[] = {{99999, 10000}, {88888, 1}, {1, 1920}, {32768, 40000}};
    for (const auto& size : sizes) {
        document().mCaptureWidth = size.width;
        document().mCaptureHeight = size.height;
        mHarness->frame();
        for (const uint32_t side : {size.width, size.height}) {
            const std::string digits = std::to_string(side);
            SCOPED_TRACE(digits);
            click(mHarness->pointOf(digits));
            const vesk::TextBox* box = dynamic_cast<const vesk::TextBox*>(vesk::GUI::getFocus().get());
            ASSERT_NE(box, nullptr);
            for (const bool caretAtEnd : {false, true}) {
                if (caretAtEnd) {
                    mHarness->driver().tap(SDLK_END);
                    mHarness->frame();
                    ASSERT_EQ(box->getCaret(), digits.size());
                }
                // The recorder is made just before the frame so it holds only the runs drawn in
                // that frame.
                const corvane_test::TextRunRecorder text;
                mHarness->frame();
                const corvane_test::TextRunRecorder::Run* run = text.find(digits);
                ASSERT_NE(run, nullptr) << caretAtEnd;
                // Equal extent and glyph widths mean no digit is clipped, and zero scroll means
                // none is hidden to the left.
                EXPECT_EQ(run->extent.getWidth(), run->glyphs.getWidth()) << caretAtEnd;
                EXPECT_EQ(box->getScroll(), 0.0f) << caretAtEnd;
            }
            // Escape and a frame leave the box before the next side is clicked.
            mHarness->driver().tap(SDLK_ESCAPE);
            mHarness->frame();
        }
    }
}

TEST_F(CaptureWindowTest, ANewSceneRebindsAndSavesItsOwnSettings)
{
    vesk::CaptureWindow& window = *editor().mCaptureWindow;
    window.show();
    document().mCaptureHeight = 5;
    editor().newScene();
    // The new document starts with a height of 1080, not the 5 set on the old one.
    EXPECT_EQ(document().mCaptureHeight, 1080u);
    document().mCaptureHeight = 6;
    vesk::CaptureWindow::onCancel(&window, &window);
    // Cancel after the rebind restores the new document's 1080, not the old one's 5.
    EXPECT_EQ(document().mCaptureHeight, 1080u);
    // The "Format" list shows the new document's format.
    const ListBox* format = corvane_test::findByLabel<ListBox>(window, "Format");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->getSelectedItem(), document().mCaptureFormat);
    EXPECT_EQ(format->getMenu()->getItem(4)->text, "PSD (16-bit)");
}

TEST_F(CaptureWindowTest, EveryControlSitsInsideItsParent)
{
    vesk::CaptureWindow& window = *editor().mCaptureWindow;
    window.show();
    mHarness->frame();
    // Bounds are in the parent's own space; a control squeezed to a negative
    // width has been pushed out of its row too.
    const vesk::Control* stray = nullptr;
    // The search serves as a walk over every control and stops once the predicate returns true, so
    // only the first stray is kept.
    findControl(window, [&](vesk::Control& parent) {
        const GUIRect& room = parent.getBounds();
        for (uint32_t i = 0; i < parent.getChildCount() && !stray; ++i) {
            const GUIRect& place = parent.getChild(i)->getBounds();
            // Each child must start at or after 0 and end within the parent's width and height. X1
            // below X0 catches a control squeezed to a negative width.
            if (place.getX0() < 0.0f || place.getY0() < 0.0f || place.getX1() > room.getWidth() ||
                place.getY1() > room.getHeight() || place.getX1() < place.getX0())
                stray = parent.getChild(i).get();
        }
        return stray != nullptr;
    });
    if (stray)
        ADD_FAILURE() << "\"" << stray->getText() << "\" spans " << stray->getBounds().getX0() << ".."
                      << stray->getBounds().getX1();
}

} // namespace
