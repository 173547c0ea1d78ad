/*
 * Drives a menu bar through simulated mouse and keyboard frames and checks which item callbacks
 * fire. The fixture builds a root with the bar across its top edge and a plain control below it,
 * and wires each item's callback to a counter. Titles and items are located by geometry read back
 * from the bar and the menus, so the tests follow whatever layout the bar computes. A menu counts
 * as open while its parent is the bar. Driver points use the GUI's upward y axis, so y 390 lies
 * inside a bar spanning 380..400.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <array>

#include "corvane/gui/GUI.h"
#include "corvane/gui/MenuBar.h"
#include "corvane/platform/core/Input.h"
#include "support/CallbackCounter.h"
#include "support/GUIFrameTest.h"

using corvane_test::CallbackCounter;
using vesk::Control;
using vesk::ControlCallback;
using vesk::GUIRect;
using vesk::Input;
using vesk::KeyShortcut;
using vesk::Menu;
using vesk::MenuBar;
using vesk::SmartReference;

namespace {

using corvane_test::LEFT;
// Both Save in File and the second item in Edit use this chord.
constexpr KeyShortcut sCtrlS = {KeyShortcut::KEY_SHORTCUT_CTRL, Input::KEY_S};

} // namespace

// A bar along the top of a 500 x 400 root: "File" (Open, a separator,
// Save with Ctrl+S) and "Edit" (Undo, and a second Ctrl+S item that never
// wins), with a plain control below to click elsewhere.
class MenuBarTest : public corvane_test::GUIFrameTest
{
protected:
    void SetUp() override
    {
        GUIFrameTest::SetUp();
        SmartReference<Control> root = new Control;
        root->setBounds(GUIRect(0, 0, 500, 400));
        mBar = new MenuBar;
        mBar->autoSize();
        // The height comes from autoSize, and the bar's top is pinned at 400, the root's top. With
        // the 20 point skin the bar covers y 380..400 across the full width.
        mBar->setBounds(GUIRect(0, 400 - mBar->getBounds().getHeight(), 500, 400));
        mFile = mBar->addMenu("File");
        mFile->addItem("Open", listening(mOpen), KeyShortcut(), false);
        mFile->addSeparator();
        mFile->addItem("Save", listening(mSave), sCtrlS, false);
        mEdit = mBar->addMenu("Edit");
        mEdit->addItem("Undo", listening(mUndo), KeyShortcut(), false);
        // This item reports to mUndo as well. After Ctrl+S, a nonzero mUndo count would mean this
        // later item fired too.
        mEdit->addItem("Save too", listening(mUndo), sCtrlS, false);
        SmartReference<Control> elsewhere = new Control;
        elsewhere->setBounds(GUIRect(300, 10, 400, 100));
        root->add(mBar);
        root->add(elsewhere);
        vesk::GUI::setRoot(root);
    }

    void TearDown() override
    {
        mBar = nullptr;
        mFile = nullptr;
        mEdit = nullptr;
        GUIFrameTest::TearDown();
    }

    // Returns a fresh callback the counter listens to. Tests then read the counter's count and
    // sender.
    static ControlCallback listening(CallbackCounter& counter)
    {
        ControlCallback callback;
        counter.listen(callback);
        return callback;
    }

    // The middle of a title, in window points.
    std::array<int, 2> title(int index) const
    {
        // The x coordinate comes from the bar's own title layout. y 390 is the middle of the 20
        // point bar at the top of the 400 high root.
        const MenuBar::MenuRef& ref = *mBar->getMenuRef(index);
        return {int(ref.x + ref.width * 0.5f), 390};
    }

    // The middle of an item of an open menu.
    static std::array<int, 2> item(const SmartReference<Menu>& menu, int index)
    {
        const Menu::MenuItem& entry = *menu->getItem(index);
        // Rows are measured down from the menu's top edge (getY1) by top and height, and the point
        // lies 20 in from the left, in the parent's space. makeWorldSpace turns it into window
        // points because an open menu is a child of the bar.
        float x = menu->getBounds().getX0() + 20, y = menu->getBounds().getY1() - entry.top - entry.height * 0.5f;
        menu->getParent()->makeWorldSpace(x, y);
        return {int(x), int(y)};
    }

    // Opening a menu makes it a child of the bar and closing detaches it, so the parent stands for
    // the open state.
    bool isOpen(const SmartReference<Menu>& menu) const { return menu->getParent() == mBar; }

    void pressCtrlS()
    {
        // Ctrl is held for a whole frame before S goes down, and S is released before Ctrl. The
        // chord is therefore pressed in one frame and released over the next.
        mDriver.holdModifiers(KMOD_LCTRL);
        mDriver.frame();
        mDriver.keyDown(SDLK_s);
        mDriver.frame();
        mDriver.keyUp(SDLK_s);
        mDriver.holdModifiers(KMOD_NONE);
        mDriver.frame();
    }

    SmartReference<MenuBar> mBar;
    SmartReference<Menu> mFile;
    SmartReference<Menu> mEdit;
    CallbackCounter mOpen, mSave, mUndo;
};

TEST_F(MenuBarTest, PressDragAndReleaseChoosesOneItem)
{
    mDriver.moveTo(title(0)[0], title(0)[1]);
    mDriver.frame();
    // Pressing on the title opens the menu while the button stays down.
    mDriver.press(LEFT, title(0)[0], title(0)[1]);
    mDriver.frame();
    ASSERT_TRUE(isOpen(mFile));
    EXPECT_EQ(mFile->getBounds().getY1(), 0.0f) << "hangs from the bar's bottom edge";
    const std::array<int, 2> open = item(mFile, 0);
    // The pointer enters 4 points above the row's middle, then moves to the middle, all with the
    // button held. The highlight follows it, and the release there chooses item 0 with the menu as
    // sender.
    mDriver.moveTo(open[0], open[1] + 4);
    mDriver.frame();
    mDriver.moveTo(open[0], open[1]);
    mDriver.frame();
    EXPECT_EQ(mFile->getHighlighted(), 0);
    mDriver.release(LEFT, open[0], open[1]);
    mDriver.frame();
    EXPECT_EQ(mOpen.count, 1);
    EXPECT_EQ(mOpen.sender, mFile.get());
    EXPECT_EQ(mSave.count, 0);
    EXPECT_FALSE(isOpen(mFile));
}

TEST_F(MenuBarTest, AClickOpensTheMenuAndALaterClickChooses)
{
    // A one-point stroke is a press and release at that point. A full click on a title leaves its
    // menu open.
    mDriver.stroke(LEFT, {title(0)});
    ASSERT_TRUE(isOpen(mFile));
    // Index 1 is the separator between Open and Save.
    mDriver.stroke(LEFT, {item(mFile, 1)});
    EXPECT_TRUE(isOpen(mFile)) << "a separator chooses nothing";
    mDriver.stroke(LEFT, {item(mFile, 2)});
    EXPECT_EQ(mSave.count, 1);
    EXPECT_FALSE(isOpen(mFile));
}

TEST_F(MenuBarTest, TitlesOpenCloseAndSwitchMenus)
{
    const vesk::Font& font = mBar->getFont();
    // A title's width is its text plus the width of two underscores, and titles are laid end to
    // end from the left, so the second starts where the first ends.
    EXPECT_EQ(mBar->getMenuRef(0)->width,
              font.getStringWidth("File", vesk::Font::sNoLimit) + font.getStringWidth("__", vesk::Font::sNoLimit));
    EXPECT_EQ(mBar->getMenuRef(1)->x, mBar->getMenuRef(0)->width);
    EXPECT_EQ(mBar->getMenuRef(2), nullptr);
    float width = 0, height = 0;
    bool stretchWidth = false, stretchHeight = true;
    mBar->getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_EQ(height, 20.0f) << "the bar skin's height";
    EXPECT_TRUE(stretchWidth);

    mDriver.stroke(LEFT, {title(0)});
    ASSERT_TRUE(isOpen(mFile));
    // With File open and no button held, moving over another title switches to that menu.
    mDriver.moveTo(title(1)[0], title(1)[1]);
    mDriver.frame();
    EXPECT_TRUE(isOpen(mEdit)) << "sliding over another title";
    EXPECT_FALSE(isOpen(mFile));
    mDriver.stroke(LEFT, {title(1)});
    EXPECT_FALSE(isOpen(mEdit)) << "pressing the open menu's title";

    mDriver.stroke(LEFT, {title(0)});
    // x 480 is inside the bar but past both titles.
    mDriver.stroke(LEFT, {{480, 390}});
    EXPECT_FALSE(isOpen(mFile)) << "pressing beside the titles";

    mDriver.stroke(LEFT, {title(0)});
    // (350, 50) falls inside the plain control at 300..400 by 10..100.
    mDriver.stroke(LEFT, {{350, 50}});
    EXPECT_FALSE(isOpen(mFile)) << "a click elsewhere";
    EXPECT_EQ(mOpen.count + mSave.count + mUndo.count, 0);
}

// The first menu's item wins over the second's; an open menu's shortcut
// fires once, not again as a child of the bar.
TEST_F(MenuBarTest, ShortcutsFireWhetherTheMenuIsOpenOrNot)
{
    // With no menu open, the chord still reaches File's Save. Edit's later Ctrl+S item stays
    // silent.
    pressCtrlS();
    EXPECT_EQ(mSave.count, 1);
    EXPECT_EQ(mUndo.count, 0) << "the second menu's item";
    mDriver.stroke(LEFT, {title(0)});
    ASSERT_TRUE(isOpen(mFile));
    // File is now a child of the bar as well as one of its menus, yet Save fires once more, not
    // twice.
    pressCtrlS();
    EXPECT_EQ(mSave.count, 2);
    EXPECT_FALSE(isOpen(mFile)) << "choosing closes the menu";
}

TEST_F(MenuBarTest, AShortcutChordBetweenTwoFramesChoosesItsItemOnce)
{
    // Ctrl, S down, S up and the release of Ctrl all happen before the next frame runs. The item
    // must still fire exactly once.
    mDriver.holdModifiers(KMOD_LCTRL);
    mDriver.tap(SDLK_s);
    mDriver.holdModifiers(KMOD_NONE);
    mDriver.frame();
    mDriver.frame();
    EXPECT_EQ(mSave.count, 1);
}

// A handler may rebuild the bar, reached by a click or by its shortcut.
TEST_F(MenuBarTest, AHandlerMayClearTheBar)
{
    // The handler reaches the bar through a raw pointer, so the lambda holds no reference to it.
    MenuBar* bar = mBar.get();
    mSave.action = [bar]() { bar->clearMenus(); };
    // Once these are dropped, the fixture keeps no menu alive while Save's handler clears the bar.
    mFile = nullptr;
    mEdit = nullptr;
    pressCtrlS();
    EXPECT_EQ(mSave.count, 1);
    EXPECT_EQ(bar->getMenuCount(), 0);

    mFile = bar->addMenu("File");
    mFile->addItem("Save", listening(mSave), sCtrlS, false);
    mDriver.stroke(LEFT, {title(0)});
    // The item's point is read while the fixture still holds the menu. Dropping mFile afterwards
    // means the click's handler runs with the fixture no longer keeping the menu.
    const std::array<int, 2> save = item(mFile, 0);
    mFile = nullptr;
    mDriver.stroke(LEFT, {save});
    EXPECT_EQ(mSave.count, 2);
    // Choosing closes the menu, so the bar is left with no child.
    EXPECT_EQ(bar->getChildCount(), 0u);
}
