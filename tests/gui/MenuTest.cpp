/*
 * Checks a single popup menu: item layout and hit testing, the two check mark modes, submenu
 * chains opened by hovering, which item a shortcut chooses, and that handlers may dismantle the
 * menu they were chosen from. Most tests hang the menu in a 500 x 400 root with its top at y 300
 * and drive it through frames. Item points come from each item's top and height, measured down
 * from the menu's top edge. The draw test renders a small root and compares pixels instead of
 * reading layout.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <array>
#include <string>

#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/TextBox.h"
#include "corvane/platform/core/Input.h"
#include "support/CallbackCounter.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"

using corvane_test::CallbackCounter;
using vesk::Control;
using vesk::ControlCallback;
using vesk::GUIRect;
using vesk::Input;
using vesk::KeyShortcut;
using vesk::Menu;
using vesk::SmartReference;

namespace {

// Its shortcut text is expected to read "Ctrl+S".
constexpr KeyShortcut sSaveKeys = {KeyShortcut::KEY_SHORTCUT_CTRL, Input::KEY_S};

// Wires a fresh callback to a counter, so a test can read how many times it fired and from which
// sender.
ControlCallback listening(CallbackCounter& counter)
{
    ControlCallback callback;
    counter.listen(callback);
    return callback;
}

} // namespace

class MenuTest : public corvane_test::GUIFrameTest
{
protected:
    // A root over the window holding the menu, hung from (100, 300).
    SmartReference<Control> openInRoot(const SmartReference<Menu>& menu)
    {
        SmartReference<Control> root = new Control;
        root->setBounds(GUIRect(0, 0, 500, 400));
        root->add(menu);
        // moveTo places the menu's top-left corner; the menu's getY1 equals the y given.
        menu->moveTo(100, 300);
        vesk::GUI::setRoot(root);
        return root;
    }

    // The window point in the middle of an item's row.
    static std::array<int, 2> itemPoint(const Menu& menu, int index)
    {
        const Menu::MenuItem& item = *menu.getItem(index);
        // x is 20 points in from the left, and y is the middle of the row, counted down from the
        // top edge. The result is a window point only because the root sits at the window origin
        // with the menu as its direct child.
        return {int(menu.getBounds().getX0()) + 20, int(menu.getBounds().getY1() - item.top - item.height * 0.5f)};
    }
};

TEST_F(MenuTest, ItemsStackDownwardsAndSizeTheMenu)
{
    SmartReference<Menu> menu = new Menu(false);
    menu->moveTo(10, 100);
    // An empty menu is 0 wide and 2 high. Those 2 points stay in the height formula further down.
    EXPECT_EQ(menu->getBounds().getWidth(), 0.0f);
    EXPECT_EQ(menu->getBounds().getHeight(), 2.0f);
    EXPECT_EQ(menu->getBounds().getY1(), 100.0f);

    const float fontSize = menu->getFont().getSize();
    EXPECT_EQ(menu->addItem("Save", ControlCallback(), sSaveKeys, false), 0);
    EXPECT_EQ(menu->addSeparator(), 1);
    // Both a null title and an empty title fall back to the text "Submenu".
    SmartReference<Menu> submenu = menu->addSubmenu(nullptr);
    menu->addSubmenu("");
    EXPECT_STREQ(menu->getItem(2)->text.c_str(), "Submenu");
    EXPECT_STREQ(menu->getItem(3)->text.c_str(), "Submenu");
    EXPECT_EQ(menu->getItem(2)->submenu, submenu);
    EXPECT_EQ(menu->getItem(0)->shortcutText, "Ctrl+S");
    EXPECT_EQ(menu->getItem(1)->height, 8.0f) << "the separator skin's height";
    // Save's row is fontSize + 2 high and the separator is 8, so the third item starts that far
    // down.
    EXPECT_EQ(menu->getItem(2)->top, fontSize + 2 + 8);
    EXPECT_EQ(menu->getItem(4), nullptr);
    EXPECT_EQ(menu->getItem(-1), nullptr);

    menu->moveTo(10, 100);
    // The height adds three text rows of fontSize + 2, the 8 point separator and the 2 base
    // points. With a font size of 12 that is 3 * 14 + 8 + 2 = 52.
    const float height = 3 * (fontSize + 2) + 8 + 2;
    EXPECT_EQ(menu->getBounds().getHeight(), height);
    // findItem takes y counted up from the menu's bottom. height - 1 lies in the top row. height -
    // fontSize - 4 is 2 points into the separator, which starts fontSize + 2 below the top. y 1
    // lies in the last 2 points, below every row.
    EXPECT_EQ(menu->findItem(height - 1), 0);
    EXPECT_EQ(menu->findItem(height - fontSize - 4), -1) << "a separator";
    EXPECT_EQ(menu->findItem(1), -1) << "below the last item";
    // An index past the end cannot be selected.
    EXPECT_FALSE(menu->selectItem(7));

    menu->clearItems();
    EXPECT_EQ(menu->getItemCount(), 0);
    EXPECT_EQ(menu->getHighlighted(), -1);
}

TEST_F(MenuTest, CheckMarksToggleOrGoToOneItem)
{
    SmartReference<Menu> menu = new Menu(false);
    // Three checkable items are followed by a plain one. checks() renders each item as x or . in
    // order.
    for (const char* text : {"A", "B", "C"})
        menu->addItem(text, ControlCallback(), KeyShortcut(), true);
    menu->addItem("Plain", ControlCallback(), KeyShortcut(), false);
    auto checks = [&menu]() {
        std::string marks;
        for (int i = 0; i < menu->getItemCount(); ++i)
            marks += menu->getItem(i)->checked ? 'x' : '.';
        return marks;
    };
    // In the initial toggle mode, selecting a checkable item flips its mark.
    EXPECT_TRUE(menu->selectItem(1));
    EXPECT_EQ(checks(), ".x..");
    menu->selectItem(1);
    menu->selectItem(3);
    EXPECT_EQ(checks(), "....") << "toggled twice; a plain item gets no mark";
    menu->checkItem(0);
    menu->checkItem(2);
    menu->uncheckAll();
    EXPECT_EQ(checks(), "x.x.") << "uncheckAll does nothing in toggle mode";

    // In radio mode, selecting moves the single mark to that item, and selecting it again keeps
    // the mark. checkItem with an index past the end leaves no item checked, and uncheckAll clears
    // the mark.
    menu->setCheckMarkMode(Menu::CHECK_MARK_RADIO);
    menu->selectItem(1);
    EXPECT_EQ(checks(), ".x..");
    menu->selectItem(1);
    EXPECT_EQ(checks(), ".x..");
    menu->checkItem(9);
    EXPECT_EQ(checks(), "....");
    menu->checkItem(2);
    menu->uncheckAll();
    EXPECT_EQ(checks(), "....");
}

TEST_F(MenuTest, HoveringOpensASubmenuAndChoosingInItClosesTheChain)
{
    SmartReference<Menu> menu = new Menu(false);
    CallbackCounter chosen;
    menu->addItem("Top", listening(chosen), KeyShortcut(), false);
    SmartReference<Menu> submenu = menu->addSubmenu("More");
    SmartReference<Menu> inner = submenu->addSubmenu("Deeper");
    inner->addItem("Deep", listening(chosen), KeyShortcut(), false);
    SmartReference<Control> root = openInRoot(menu);

    // Hovering over the submenu's row highlights it and opens the submenu as a child of the menu,
    // in the menu's space. The submenu's left edge meets the menu's right edge, and its top meets
    // the row's top.
    mDriver.moveTo(itemPoint(*menu, 1)[0], itemPoint(*menu, 1)[1]);
    mDriver.frame();
    EXPECT_EQ(menu->getHighlighted(), 1);
    ASSERT_EQ(submenu->getParent(), menu);
    EXPECT_EQ(submenu->getBounds().getX0(), menu->getBounds().getWidth()) << "opens to the right";
    EXPECT_EQ(submenu->getBounds().getY1(), menu->getBounds().getHeight() - menu->getItem(1)->top);

    // Hovering back on another item closes the submenu.
    mDriver.moveTo(itemPoint(*menu, 0)[0], itemPoint(*menu, 0)[1]);
    mDriver.frame();
    EXPECT_FALSE(submenu->getParent());

    // highlightItem opens submenus without the mouse, building the chain menu, submenu, inner.
    // Selecting in the innermost menu fires with inner as sender and detaches every menu in the
    // chain, leaving the root empty.
    menu->highlightItem(1);
    submenu->highlightItem(0);
    ASSERT_EQ(inner->getParent(), submenu);
    EXPECT_TRUE(inner->selectItem(0));
    EXPECT_EQ(chosen.count, 1);
    EXPECT_EQ(chosen.sender, inner.get());
    EXPECT_FALSE(inner->getParent());
    EXPECT_FALSE(submenu->getParent());
    EXPECT_FALSE(menu->getParent()) << "the whole chain closes";
    EXPECT_EQ(root->getChildCount(), 0u);
}

TEST_F(MenuTest, ARightClickOrAReleaseOverASeparatorChoosesNothing)
{
    SmartReference<Menu> menu = new Menu(false);
    CallbackCounter chosen;
    menu->addItem("First", listening(chosen), KeyShortcut(), false);
    menu->addSeparator();
    menu->addItem("Last", listening(chosen), KeyShortcut(), false);
    openInRoot(menu);
    // Index 1 is the separator. A left click on it and a right click on Last must both leave the
    // menu open.
    const std::array<int, 2> separator = {itemPoint(*menu, 1)[0], itemPoint(*menu, 1)[1]};
    mDriver.stroke(Control::MOUSE_BUTTON_LEFT, {separator});
    mDriver.stroke(Control::MOUSE_BUTTON_RIGHT, {itemPoint(*menu, 2)});
    EXPECT_EQ(chosen.count, 0);
    EXPECT_TRUE(menu->getParent()) << "still open";
    mDriver.stroke(Control::MOUSE_BUTTON_LEFT, {itemPoint(*menu, 2)});
    EXPECT_EQ(chosen.count, 1);
    EXPECT_FALSE(menu->getParent());
}

// Of the items whose shortcut went down, the first wins, a submenu's items
// counting in the submenu's place; a shortcut of an open menu fires once.
TEST_F(MenuTest, OnlyTheFirstApplyingShortcutIsChosen)
{
    SmartReference<Menu> menu = new Menu(false);
    CallbackCounter first, second, third;
    // The submenu is item 0, ahead of Save and Save again, and all three of these items share
    // Ctrl+S.
    SmartReference<Menu> submenu = menu->addSubmenu("Export");
    submenu->addItem("As image", listening(first), sSaveKeys, false);
    menu->addItem("Save", listening(second), sSaveKeys, false);
    menu->addItem("Save again", listening(third), sSaveKeys, false);
    SmartReference<Control> root = openInRoot(menu);
    // Highlighting the submenu's row opens it, so its item is also in the tree below the menu, yet
    // the item fires only once.
    menu->highlightItem(0);
    ASSERT_EQ(submenu->getParent(), menu);

    mDriver.holdModifiers(KMOD_LCTRL);
    mDriver.frame();
    // Only the key down is sent, and choosing on it also closes the menu.
    mDriver.keyDown(SDLK_s);
    mDriver.frame();
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count + third.count, 0);
    EXPECT_FALSE(menu->getParent());
}

// A handler may clear or drop the menu it was chosen from, also when its
// caller holds the menu only through the tree.
TEST_F(MenuTest, AHandlerMayClearItsMenu)
{
    SmartReference<Menu> menu = new Menu(false);
    CallbackCounter chosen;
    menu->addItem("Rebuild", listening(chosen), sSaveKeys, false);
    menu->addItem("Other", ControlCallback(), KeyShortcut(), false);
    SmartReference<Control> root = openInRoot(menu);
    // After menu is reset below, the test reaches the menu only through this raw pointer and the
    // root. The handler's root->clear() then detaches it while its own item is being chosen.
    Menu* held = menu.get();
    chosen.action = [&]() {
        held->clearItems();
        root->clear();
    };
    // The point is taken while the reference still exists.
    const std::array<int, 2> rebuild = itemPoint(*held, 0);
    menu = nullptr;
    mDriver.stroke(Control::MOUSE_BUTTON_LEFT, {rebuild});
    EXPECT_EQ(chosen.count, 1);

    menu = new Menu(false);
    menu->addItem("Rebuild", listening(chosen), sSaveKeys, false);
    // The first handler emptied the root, so this menu is added anew. It is then chosen directly
    // with selectItem instead of by a click.
    root->add(menu);
    held = menu.get();
    menu = nullptr;
    EXPECT_TRUE(held->selectItem(0));
    EXPECT_EQ(chosen.count, 2);
}

// Chosen by shortcut or by click, an item's event finds an edit that was
// open in a text box committed and the box no longer focused.
TEST_F(MenuTest, AChosenItemFindsTheEditOfATextBoxEnded)
{
    // Each pass builds its own box, menu and root, and resets the root at the end, so the second
    // pass starts from an empty GUI.
    for (const bool byShortcut : {true, false}) {
        SCOPED_TRACE(byShortcut ? "shortcut" : "click");
        std::string value = "old";
        SmartReference<vesk::TextBox> box = new vesk::TextBox(nullptr);
        // The box writes into value only when the edit is committed, as the check after typing
        // shows.
        box->trackValue(value);
        box->setBounds(GUIRect(300, 20, 450, 40));
        SmartReference<Menu> menu = new Menu(false);
        CallbackCounter chosen;
        std::string seen;
        bool focused = true;
        // The handler captures the tracked string and the focus at the moment the item fires.
        chosen.action = [&]() {
            seen = value;
            focused = vesk::GUI::getFocus() == box;
        };
        menu->addItem("Save", listening(chosen), sSaveKeys, false);
        SmartReference<Control> root = openInRoot(menu);
        root->add(box);
        // A double click selects the whole text, which the typing replaces.
        for (int i = 0; i < 2; ++i)
            mDriver.stroke(Control::MOUSE_BUTTON_LEFT, {{375, 30}});
        ASSERT_EQ(vesk::GUI::getFocus(), box);
        mDriver.typeText("new");
        EXPECT_EQ(value, "old") << "not committed while the edit is open";
        if (byShortcut) {
            // Ctrl and S both reach the same frame here, with no frame between them.
            mDriver.holdModifiers(KMOD_LCTRL);
            mDriver.keyDown(SDLK_s);
            mDriver.frame();
            mDriver.keyUp(SDLK_s);
            mDriver.holdModifiers(0);
            mDriver.frame();
        } else {
            mDriver.stroke(Control::MOUSE_BUTTON_LEFT, {itemPoint(*menu, 0)});
        }
        EXPECT_EQ(chosen.count, 1);
        EXPECT_EQ(seen, "new");
        EXPECT_FALSE(focused);
        // Resetting the root takes the box and menu out of the GUI before this pass's locals are
        // destroyed.
        vesk::GUI::setRoot(SmartReference<Control>());
    }
}

class MenuDrawTest : public corvane_test::GUITest
{
};

// A highlighted, checked item with a shortcut and a submenu's arrow: the
// check mark at the left, the arrow at the right.
TEST_F(MenuDrawTest, CheckMarksAndSubmenuArrowsShow)
{
    // A 96 x 64 root holds the menu with its top-left corner at (0, 64), so menu space and window
    // points coincide.
    SmartReference<Control> root = new Control;
    root->setBounds(GUIRect(0, 0, 96, 64));
    SmartReference<Menu> menu = new Menu(false);
    menu->addItem("A", ControlCallback(), KeyShortcut(), true);
    menu->addSubmenu("B");
    menu->checkItem(0);
    root->add(menu);
    menu->moveTo(0, 64);
    vesk::GUI::setRoot(root);
    vesk::GUI::draw();
    const Menu::MenuItem& checked = *menu->getItem(0);
    const Menu::MenuItem& submenu = *menu->getItem(1);
    const int checkedY = int(64 - checked.top - checked.height * 0.5f);
    const int submenuY = int(64 - submenu.top - submenu.height * 0.5f);
    const int right = int(menu->getBounds().getX1());
    // The same columns of a row without mark and arrow: the plain frame.
    const std::array<uint8_t, 4> plain = pixel(8, submenuY);
    EXPECT_NE(pixel(8, checkedY), plain) << "check mark";
    // Columns 6 and 20 in from the right edge match on the checked row, which has no arrow. They
    // differ on the submenu's row, where the arrow is drawn.
    EXPECT_EQ(pixel(right - 6, checkedY), pixel(right - 20, checkedY));
    EXPECT_NE(pixel(right - 6, submenuY), pixel(right - 20, submenuY)) << "submenu arrow";
}
