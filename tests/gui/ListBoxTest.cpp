/*
 * Exercises ListBox as a labelled button that opens a Menu of its items. The tests cover selection
 * by index or name, binding to an int that is written before the event, per-item callbacks,
 * opening and closing through mouse strokes, menu placement near each window edge, the desired
 * size, and how icon modes change what is drawn. Most tests share a fixture that builds the same
 * five-row box with two separator rows and binds it to mIndex before listening to its event, so
 * event counts start at zero. Drawing tests use a render fixture that compares pixel rectangles
 * between redraws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "corvane/gui/GUI.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "cpr/src/Render.h"
#include "support/CallbackCounter.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"

using corvane_test::CallbackCounter;
using vesk::Control;
using vesk::GUIRect;
using vesk::ListBox;
using vesk::Menu;
using vesk::SmartReference;

namespace {

using corvane_test::LEFT;

} // namespace

// A list box of "Linear", a separator row, "Filmic" and "Reinhard" in a
// root over the window (500 x 400), bound to mIndex.
class ListBoxTest : public corvane_test::GUIFrameTest
{
protected:
    void build(const GUIRect& bounds = GUIRect(100, 300, 160, 320))
    {
        // Each call makes a fresh root, so a test may call build again with other bounds and the
        // old tree is replaced.
        mRoot = new Control;
        mRoot->setBounds(GUIRect(0, 0, 500, 400));
        mBox = new ListBox("Tone");
        for (const char* item : {"Linear", "", "Filmic", "Reinhard"})
            mBox->addItem(item);
        // A null text becomes a separator row just like the empty one, giving five rows with
        // separators at 1 and 4.
        mBox->addItem(nullptr);
        mBox->setBounds(bounds);
        // mIndex starts at -1, so binding selects nothing and raises no event.
        mBox->trackValue(mIndex);
        mRoot->add(mBox);
        vesk::GUI::setRoot(mRoot);
        // Listening only after binding keeps any event from the binding out of the count.
        mEvents.listen(mBox->mCallback);
    }

    // The checked items, as a string of their indices.
    std::string checked() const
    {
        std::string marks;
        SmartReference<Menu> menu = mBox->getMenu();
        for (int i = 0; i < menu->getItemCount(); ++i)
            if (menu->getItem(i)->checked)
                marks += char('0' + i);
        return marks;
    }

    // The menu is open exactly while it is attached to a parent.
    bool menuOpen() const { return bool(mBox->getMenu()->getParent()); }

    // A click on item i of the open menu.
    void clickItem(int i)
    {
        const GUIRect& bounds = mBox->getMenu()->getBounds();
        const Menu::MenuItem* item = mBox->getMenu()->getItem(i);
        // Item offsets run down from the menu's top edge. So y is the top bound minus the item's
        // top minus half its height, the vertical middle of the row, and x is 10 in from the left
        // edge.
        mDriver.stroke(LEFT, {{int(bounds.getX0()) + 10, int(bounds.getY1() - item->top - 0.5f * item->height)}});
    }

    int mIndex = -1;
    SmartReference<Control> mRoot;
    SmartReference<ListBox> mBox;
    CallbackCounter mEvents;
};

TEST_F(ListBoxTest, SelectionStoresTheIndexRunsTheEventAndSkipsSeparatorRows)
{
    build();
    EXPECT_EQ(mBox->getMenu()->getItemCount(), 5);
    EXPECT_EQ(mBox->getMenu()->getItem(1)->text, "") << "an empty text is a separator row";
    EXPECT_EQ(mBox->getMenu()->getItem(4)->text, "") << "and so is null";
    const struct {
        const char* name;
        int index;
        bool result;
        int value, events;
        const char* checked;
    } steps[] = {
        {"an item", 2, true, 2, 1, "2"},
        {"the same again", 2, true, 2, 2, "2"},
        {"another", 3, true, 3, 3, "3"},
        {"a separator row", 1, false, 3, 3, ""},
        {"beyond the items", 5, false, 3, 3, ""},
        {"none", -1, false, 3, 3, ""},
        {"the first", 0, true, 0, 4, "0"},
    };
    // Each step builds on the one before, so the value and event count carry over. Reselecting 2
    // raises a second event. A failed selection returns false, keeps index 3 in both the variable
    // and the box, and raises nothing, while the check marks read empty.
    for (const auto& step : steps) {
        EXPECT_EQ(mBox->selectItem(step.index), step.result) << step.name;
        EXPECT_EQ(mIndex, step.value) << step.name;
        EXPECT_EQ(mBox->getSelectedItem(), step.value) << step.name;
        EXPECT_EQ(mEvents.count, step.events) << step.name;
        EXPECT_EQ(checked(), step.checked) << step.name;
    }
    EXPECT_EQ(mEvents.sender, mBox.get());

    // A known name selects its row and raises the fifth event; an unknown name changes nothing.
    mBox->selectItemByName("Reinhard");
    EXPECT_EQ(mIndex, 3);
    mBox->selectItemByName("Hable");
    EXPECT_EQ(mIndex, 3);
    mBox->selectNone();
    EXPECT_EQ(mIndex, -1);
    EXPECT_EQ(checked(), "");
    mBox->clearItems();
    EXPECT_EQ(mBox->getMenu()->getItemCount(), 0);
    EXPECT_EQ(mEvents.count, 5) << "selectNone and clearItems raise nothing";
}

TEST_F(ListBoxTest, BindingSelectsTheBoundItemWithItsEventAndOutsideChangesFollow)
{
    build();
    int other = 2;
    // Rebinding to a variable holding 2 selects that item and raises the event, while a variable
    // holding -1 only clears the marks.
    mBox->trackValue(other);
    EXPECT_EQ(checked(), "2");
    EXPECT_EQ(mEvents.count, 1);
    int none = -1;
    mBox->trackValue(none);
    EXPECT_EQ(checked(), "");
    EXPECT_EQ(mEvents.count, 1);
    // Rebinding back raises the second event. After the outside write, the next frame picks up 3
    // and raises the third.
    mBox->trackValue(other);
    other = 3;
    mDriver.frame();
    EXPECT_EQ(checked(), "3");
    EXPECT_EQ(mEvents.count, 3);
}

TEST_F(ListBoxTest, TheLabelTracksTheChosenItemOnlyWhenAsked)
{
    build();
    mBox->selectItem(2);
    EXPECT_STREQ(mBox->getText(), "Tone");
    // With tracking off, the box keeps its own text after a selection; with it on, the next
    // selection copies the item's text.
    mBox->setTextTracksSelectedItem(true);
    mBox->selectItem(3);
    EXPECT_STREQ(mBox->getText(), "Reinhard");
}

TEST_F(ListBoxTest, AnItemWithItsOwnCallbackRunsItInsteadOfTheBoxEvent)
{
    build();
    CallbackCounter own;
    vesk::ControlCallback callback;
    own.listen(callback);
    // addItem returns the new row's index, which is 5 here after the four named rows and the null
    // one.
    const int index = mBox->addItem("Custom", callback);
    EXPECT_TRUE(mBox->selectItem(index));
    EXPECT_EQ(own.count, 1);
    EXPECT_EQ(own.sender, mBox->getMenu().get()) << "the menu is the sender";
    EXPECT_EQ(mEvents.count, 0);
}

TEST_F(ListBoxTest, APressOpensTheMenuAChoiceOrASecondPressClosesIt)
{
    build();
    CallbackCounter opened;
    opened.listen(mBox->mOpenCallback);
    // (150, 310) is the middle of the default box bounds.
    mDriver.stroke(LEFT, {{150, 310}});
    ASSERT_TRUE(menuOpen());
    EXPECT_EQ(opened.count, 1);
    // The menu is added to the root rather than to the box, so it can extend past the box's
    // bounds.
    EXPECT_EQ(mBox->getMenu()->getParent().get(), mRoot.get()) << "at the top of the tree";
    mDriver.frame();
    EXPECT_TRUE(menuOpen()) << "the box keeps the focus";

    clickItem(2);
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(mIndex, 2);
    EXPECT_EQ(mEvents.count, 1);

    // The first press reopens the menu and the second closes it. The open callback counts only
    // openings, and neither press raises a selection event.
    mDriver.stroke(LEFT, {{150, 310}});
    mDriver.stroke(LEFT, {{150, 310}});
    EXPECT_FALSE(menuOpen()) << "a second press closes it";
    EXPECT_EQ(opened.count, 2);
    EXPECT_EQ(mEvents.count, 1);

    mDriver.stroke(LEFT, {{150, 310}});
    clickItem(1);
    EXPECT_EQ(mIndex, 2) << "a separator row cannot be chosen";
    // Moving the focus to the root is what closes the menu after the separator click.
    vesk::GUI::setFocus(mRoot);
    mDriver.frame();
    EXPECT_FALSE(menuOpen()) << "the focus elsewhere closes it";
    EXPECT_EQ(mEvents.count, 1);
}

// The menu hangs from the box's top-right corner; at the right edge it is
// right-aligned with the box under its icon row, and at the bottom it rises
// from the icon row's bottom (or, at the right, from the box's top).
TEST_F(ListBoxTest, TheMenuOpensInsideTheWindowAtEachEdge)
{
    const struct {
        const char* name;
        GUIRect box;
        bool rightAligned, above;
    } cases[] = {
        {"with room", GUIRect(100, 300, 160, 320), false, false},
        {"at the right edge", GUIRect(440, 300, 500, 320), true, false},
        {"at the bottom", GUIRect(100, 0, 160, 20), false, true},
        {"at the bottom right", GUIRect(440, 0, 500, 20), true, true},
    };
    // build runs once per case, so each edge case gets its own tree with the box at that spot; the
    // press goes to the box centre.
    for (const auto& entry : cases) {
        build(entry.box);
        mDriver.stroke(LEFT, {{int(entry.box.getCenterX()), int(entry.box.getCenterY())}});
        ASSERT_TRUE(menuOpen()) << entry.name;
        const GUIRect& menu = mBox->getMenu()->getBounds();
        EXPECT_GE(menu.getX0(), 0.0f) << entry.name;
        EXPECT_LE(menu.getX1(), 500.0f) << entry.name;
        EXPECT_GE(menu.getY0(), 0.0f) << entry.name;
        EXPECT_LE(menu.getY1(), 400.0f) << entry.name;
        if (entry.rightAligned)
            EXPECT_EQ(menu.getX1(), entry.box.getX1()) << entry.name;
        else
            EXPECT_EQ(menu.getX0(), entry.box.getX1()) << entry.name;
        if (!entry.above && !entry.rightAligned)
            EXPECT_EQ(menu.getY1(), entry.box.getY1()) << entry.name;
        else if (!entry.above)
            EXPECT_EQ(menu.getY1(), entry.box.getY1() - 20) << entry.name << ": below the icon row";
        else if (entry.rightAligned)
            EXPECT_EQ(menu.getY0(), entry.box.getY1()) << entry.name << ": above the box";
        else
            EXPECT_EQ(menu.getY0(), entry.box.getY0()) << entry.name << ": up from the icon row";
    }
}

// A choice closes the menu with the pointer still over it. A move elsewhere
// and a press falling into one slow frame must go to what lies under the
// pointer: the closed menu the pointer was last over must not take the press
// over and choose its item at that height on the release.
TEST_F(ListBoxTest, AMoveAndPressInOneFrameAfterAChoiceChoosesNothingMore)
{
    build();
    mDriver.stroke(LEFT, {{150, 310}});
    ASSERT_TRUE(menuOpen());
    const GUIRect menu = mBox->getMenu()->getBounds();
    const Menu::MenuItem& last = *mBox->getMenu()->getItem(3);
    clickItem(2);
    ASSERT_FALSE(menuOpen());
    ASSERT_EQ(mIndex, 2);

    // x lies 40 to the right of the closed menu's right edge, at the height of its last row, so
    // only the stale menu could claim the press.
    const int x = int(menu.getX1()) + 40;
    const int y = int(menu.getY1() - last.top - 0.5f * last.height);
    mDriver.moveTo(x, y);
    mDriver.press(LEFT, x, y);
    mDriver.frame();
    mDriver.release(LEFT, x, y);
    mDriver.frame();
    EXPECT_EQ(mIndex, 2);
    EXPECT_EQ(mEvents.count, 1);
}

// The selection writes the index before the item's event, which may rebuild
// the owner's panel and free the box and its variable.
TEST_F(ListBoxTest, AnEventThatFreesTheOwnerLeavesNothingToWrite)
{
    build();
    // The bound int lives in a unique_ptr so the event can free it and the test can see afterwards
    // that it is gone.
    auto owned = std::make_unique<int>(-1);
    mBox->trackValue(*owned);
    mEvents.action = [&]() {
        EXPECT_EQ(*owned, 3) << "written before the event";
        owned.reset();
        mBox->removeSelf();
        mBox = SmartReference<ListBox>();
    };
    // Both test-held references are dropped here, and the event removes the box from the root. The
    // box can therefore be freed during its own selectItem, so the call goes through a raw
    // pointer.
    SmartReference<ListBox> box = mBox;
    ListBox* raw = box.get();
    box = SmartReference<ListBox>();
    // selectItem still reports success. Because owned is null afterwards, nothing could have been
    // written to it after the event freed it.
    EXPECT_TRUE(raw->selectItem(3));
    EXPECT_FALSE(owned);
}

TEST_F(ListBoxTest, ItWantsTheIconAndTheLabelAndIconModesKeepTheSize)
{
    build();
    const vesk::Font& font = mBox->getFont();
    // The label needs its string width plus a gap of one fifth of the font size, rounded down.
    const float labelWidth = font.getStringWidth("Tone", vesk::Font::sNoLimit) + std::floor(0.2f * font.getSize());
    for (int mode : {0, 1, 2, 7}) {
        mBox->setIconMode(mode);
        float width = 0, height = 0;
        bool stretchWidth = true, stretchHeight = true;
        mBox->getDesiredSize(width, height, stretchWidth, stretchHeight);
        // The icon adds a fixed 20 to the width and sets the height to 20 whatever the mode,
        // including the unknown 7.
        EXPECT_EQ(width, 20 + labelWidth) << mode;
        EXPECT_EQ(height, 20.0f) << mode;
        EXPECT_FALSE(stretchWidth || stretchHeight) << mode;
    }
    SmartReference<ListBox> bare = new ListBox(nullptr);
    float width = 0, height = 0;
    bool stretchWidth = true, stretchHeight = true;
    bare->getDesiredSize(width, height, stretchWidth, stretchHeight);
    // Without a label there is no gap either, only the 20 of the icon.
    EXPECT_EQ(width, 20.0f) << "no label, no gap";
}

class ListBoxDrawTest : public corvane_test::GUITest
{
protected:
    // Each picture on a fresh background: the skins blend over what lies there.
    static void redraw()
    {
        // Clearing first keeps one picture's blended skin from showing through the next.
        cpr::Render::clear(cpr::CLEAR_COLOR);
        vesk::GUI::draw();
    }

    // The pixels of a rectangle that differ between two draws.
    static int countChanged(const std::vector<std::array<uint8_t, 4>>& before, int x0, int y0, int x1, int y1)
    {
        int changed = 0;
        size_t i = 0;
        // Walks in the same row-major order as grab, so before must come from grab over the same
        // rectangle.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                changed += pixel(x, y) != before[i++];
        return changed;
    }

    static std::vector<std::array<uint8_t, 4>> grab(int x0, int y0, int x1, int y1)
    {
        std::vector<std::array<uint8_t, 4>> pixels;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    }
};

// Mode 1 shows the menu icon, any unknown mode the arrow of mode 0, and
// mode 2 draws the label light over a shadow instead of black.
TEST_F(ListBoxDrawTest, IconModesChooseTheIconAndTheLabelsLook)
{
    SmartReference<Control> root = new Control;
    root->setBounds(GUIRect(0, 0, 96, 64));
    SmartReference<ListBox> box = new ListBox("WW");
    box->setBounds(GUIRect(0, 30, 96, 50));
    root->add(box);
    vesk::GUI::setRoot(root);
    // The icon covers 76..96, the label ends a gap before it.
    auto brightestLabelPixel = []() {
        int brightest = 0;
        for (int y = 30; y < 50; ++y)
            for (int x = 30; x < 74; ++x)
                brightest = std::max(brightest, int(pixel(x, y)[1]));
        return brightest;
    };
    redraw();
    // The default mode's arrow, kept as the reference picture for the icon area.
    const auto arrow = grab(76, 30, 96, 50);
    EXPECT_LT(brightestLabelPixel(), 80) << "a black label";
    box->setIconMode(ListBox::ICON_MODE_MENU);
    redraw();
    // More than 10 changed pixels shows a different icon rather than just noise.
    EXPECT_GT(countChanged(arrow, 76, 30, 96, 50), 10) << "the menu icon";
    box->setIconMode(7);
    redraw();
    EXPECT_EQ(countChanged(arrow, 76, 30, 96, 50), 0) << "an unknown mode is the arrow";
    box->setIconMode(ListBox::ICON_MODE_LEGIBLE);
    redraw();
    EXPECT_GT(brightestLabelPixel(), 120) << "a light label";
}
