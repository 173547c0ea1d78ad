/*
 * A pop-up of items stacked downward, where each item's top offset is the sum of the heights above
 * it; moveTo sizes the bounds from the items and hangs them from a top-left point. Mouse movement
 * maps the local y to an item through findItem and highlights it, adding its submenu as a child to
 * the right. A left release selects the item: this updates check marks, ends any text edit, raises
 * the item's callback from a copy and closes the menu, and parent menus too when mCloseParents is
 * set. Only a menu not hosted by a bar or another menu runs shortcuts, recursing into submenus.
 */
#include "corvane/gui/Menu.h"

#include <algorithm>

#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/MenuBar.h"
#include "corvane/gui/TextBox.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

// Added to the font size for each item's height, and once more to the menu's height in moveTo,
// where it leaves room under the last item.
constexpr float sItemPadding = 2.0f;
// Room beside the label, shortcut and check mark of the widest item.
constexpr float sWidthPadding = 50.0f;
// The drop shadow's offset below and right of the frame.
constexpr float sShadowOffset = 3.0f;

SmartReference<TextureResource> skin(const char* name)
{
    return GUIDraw::createTexture(name, GUIDraw::defaultTextureDesc());
}

// A quad showing the whole texture once.
GUIRect wholeTexture(float x0, float y0, float x1, float y1)
{
    GUIRect rect(x0, y0, x1, y1);
    rect.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    return rect;
}

} // namespace

Menu::Menu(bool closeParents) : mCloseParents(closeParents)
{
    mFrameSkin = skin("menuframe.tga");
    mShadowSkin = skin("menushadow.tga");
    mHighlightSkin = skin("menuhighlight.tga");
    mSeparatorSkin = skin("menuseparator.tga");
    mSubmenuIconSkin = skin("menusubmenuicon.tga");
    mCheckMarkSkin = skin("menucheckmark.tga");
    setPickPriority(PICK_PRIORITY_POPUP);
}

Menu::~Menu() = default;

int Menu::addItem(const char* text, ControlCallback callback, KeyShortcut shortcut, bool checkable)
{
    MenuItem item;
    item.text = text ? text : "";
    item.height = item.text.empty() ? GUIDraw::skinHeight(*mSeparatorSkin) : mFont.getSize() + sItemPadding;
    // The first item's top is 0; after two items of height 16, the third starts at 32.
    if (!mItems.empty())
        item.top = mItems.back().top + mItems.back().height;
    item.callback = callback;
    item.shortcut = shortcut;
    shortcut.toString(item.shortcutText);
    item.checkable = checkable;
    mItems.push_back(item);
    return getItemCount() - 1;
}

int Menu::addSeparator()
{
    return addItem(nullptr, ControlCallback(), KeyShortcut(), false);
}

SmartReference<Menu> Menu::addSubmenu(const char* text)
{
    SmartReference<Menu> submenu = new Menu(true);
    // A missing name becomes "Submenu", since an empty text would make the row a separator that
    // cannot be picked.
    const int index = addItem(text && *text ? text : "Submenu", ControlCallback(), KeyShortcut(), false);
    mItems[index].submenu = submenu;
    return submenu;
}

void Menu::clearItems()
{
    mItems.clear();
    mHighlighted = -1;
}

void Menu::moveTo(float x, float y)
{
    // An open submenu closes.
    clear();
    float width = 0.0f;
    float height = sItemPadding;
    for (const MenuItem& item : mItems) {
        // Text 60, shortcut 40 and check mark 16 wide give 60 + 40 + 16 + 50 = 166.
        width = std::max(width, mFont.getStringWidth(item.text.c_str(), Font::sNoLimit) +
                                    mFont.getStringWidth(item.shortcutText.c_str(), Font::sNoLimit) +
                                    GUIDraw::skinWidth(*mCheckMarkSkin) + sWidthPadding);
        height += item.height;
    }
    setBounds(GUIRect(x, y - height, x + width, y));
}

void Menu::checkItem(int index)
{
    // Radio mode checks exactly this index and unchecks the rest, so an invalid index leaves
    // nothing checked; other modes only add a check.
    if (mCheckMarkMode == CHECK_MARK_RADIO) {
        for (size_t i = 0; i < mItems.size(); ++i)
            mItems[i].checked = static_cast<int>(i) == index;
    } else if (validIndex(index)) {
        mItems[index].checked = true;
    }
}

void Menu::uncheckAll()
{
    if (mCheckMarkMode != CHECK_MARK_RADIO)
        return;
    for (MenuItem& item : mItems)
        item.checked = false;
}

const Menu::MenuItem* Menu::getItem(int index) const
{
    return validIndex(index) ? &mItems[index] : nullptr;
}

void Menu::highlightItem(int index)
{
    // Moving within the same item does nothing, so an open submenu is not rebuilt on every move.
    if (index == mHighlighted)
        return;
    mHighlighted = index;
    // Moving onto a separator or off the items records -1 but leaves an open submenu in place.
    if (!validIndex(index))
        return;
    clear();
    const MenuItem& item = mItems[index];
    if (!item.submenu)
        return;
    // Opens to the right, its top at the item's top.
    add(item.submenu);
    // In this menu's local space, with y up, x is its right edge and height - top is the item's
    // top.
    item.submenu->moveTo(mBounds.getWidth(), mBounds.getHeight() - item.top);
}

int Menu::findItem(float y) const
{
    const float menuHeight = mBounds.getHeight();
    for (size_t i = 0; i < mItems.size(); ++i) {
        const MenuItem& item = mItems[i];
        // Items are stored top-down but local y runs up: with a menu height of 50, an item at top
        // 16 with height 16 covers [18, 34), and y = 34 belongs to the item above.
        const float bottom = menuHeight - item.top - item.height;
        if (y >= bottom && y < menuHeight - item.top)
            return item.text.empty() ? -1 : static_cast<int>(i);
    }
    return -1;
}

bool Menu::selectItem(int index)
{
    if (!validIndex(index))
        return false;
    // A submenu row counts as handled, but it runs no callback and keeps the menu open.
    if (mItems[index].submenu)
        return true;
    if (mItems[index].checkable) {
        if (mCheckMarkMode == CHECK_MARK_RADIO)
            checkItem(index);
        else
            mItems[index].checked = !mItems[index].checked;
    }
    // The handler may rebuild or drop this menu (its owner rebuilding a
    // panel): the menu stays alive through the call and the event runs
    // from a copy, not from the item list it may clear.
    SmartReference<Menu> self(this);
    const ControlCallback callback = mItems[index].callback;
    // A command works on what the user sees: a shortcut leaves the focus
    // where it was, so an open edit ends here, as a click on the menu ends it.
    TextBox::endFocusedEdit();
    callback.raise(this);
    close();
    return true;
}

void Menu::close()
{
    if (!mParent)
        return;
    SmartReference<Menu> self(this);
    // Parents are closed only while they are menus, so the chain stops at a bar or the root.
    Menu* parentMenu = mCloseParents ? dynamic_cast<Menu*>(mParent) : nullptr;
    if (parentMenu) {
        SmartReference<Menu> holdParent(parentMenu);
        parentMenu->close();
    }
    removeSelf();
}

bool Menu::runShortcuts(const Input& input)
{
    // By index and counted, as a chosen item's handler may change the items.
    SmartReference<Menu> self(this);
    for (size_t i = 0; i < mItems.size(); ++i) {
        // An item's own shortcut is tried before its submenu's; the first match ends the search,
        // so one shortcut runs per call.
        if (mItems[i].shortcut.applied(input)) {
            selectItem(static_cast<int>(i));
            return true;
        }
        SmartReference<Menu> submenu = mItems[i].submenu;
        if (submenu && submenu->runShortcuts(input))
            return true;
    }
    return false;
}

void Menu::checkShortcutSelf(const Input& input)
{
    Control::checkShortcutSelf(input);
    // A bar or menu runs the shortcuts of its menus open or not; reached
    // again here while open, they would fire twice.
    if (dynamic_cast<MenuBar*>(mParent) || dynamic_cast<Menu*>(mParent))
        return;
    runShortcuts(input);
}

void Menu::mouseUp(MouseButton button, float x, float y)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    makeLocalSpace(x, y);
    selectItem(findItem(y));
}

void Menu::mouseMove(float x, float y, float, float)
{
    makeLocalSpace(x, y);
    highlightItem(findItem(y));
}

void Menu::animateSelf()
{
    Control::animateSelf();
    // The highlight clears only once the mouse has left and no submenu is attached, so the item
    // leading to an open submenu stays lit.
    if (!hasMouseOver(true) && getChildCount() == 0)
        mHighlighted = -1;
}

void Menu::drawSelf() const
{
    const float x0 = mBounds.getX0(), y0 = mBounds.getY0(), x1 = mBounds.getX1(), y1 = mBounds.getY1();
    GUIDraw::begin(&mShadowSkin->getTexture(), GUIDraw::FILL_TEXTURE);
    GUIDraw::stretchedFrameRect(GUIRect(x0, y0 - sShadowOffset, x1 + sShadowOffset, y1),
                                GUIDraw::skinWidth(*mShadowSkin), GUIDraw::skinHeight(*mFrameSkin), true);
    GUIDraw::end();
    GUIDraw::skinFrame(*mFrameSkin, mBounds);
    cpr::Mat::push();
    // The origin is at the menu's top-left corner; each item translates down by top + height to
    // its own bottom-left.
    cpr::Mat::translate(x0, y1, 0.0f);
    for (size_t i = 0; i < mItems.size(); ++i) {
        const MenuItem& item = mItems[i];
        cpr::Mat::push();
        cpr::Mat::translate(0.0f, -(item.top + item.height), 0.0f);
        drawItem(item, static_cast<int>(i) == mHighlighted);
        cpr::Mat::pop();
    }
    cpr::Mat::pop();
}

// With the origin at the item's bottom-left corner.
void Menu::drawItem(const MenuItem& item, bool highlighted) const
{
    const float width = mBounds.getWidth();
    if (item.text.empty()) {
        GUIDraw::skinRect(*mSeparatorSkin, wholeTexture(0.0f, 0.0f, width, item.height));
        return;
    }
    if (highlighted) {
        GUIDraw::begin(&mHighlightSkin->getTexture(), GUIDraw::FILL_TEXTURE);
        GUIDraw::stretchedFrameRect(GUIRect(1.0f, 0.0f, width, item.height), GUIDraw::skinWidth(*mHighlightSkin) - 2.0f,
                                    GUIDraw::skinHeight(*mHighlightSkin), true);
        GUIDraw::end();
    }
    // Labels are indented by the check mark's width whether checked or not, so they line up.
    const float indent = GUIDraw::skinWidth(*mCheckMarkSkin);
    if (item.checked)
        GUIDraw::skinRect(*mCheckMarkSkin, wholeTexture(0.0f, 0.0f, indent, GUIDraw::skinHeight(*mCheckMarkSkin)));
    mFont.printAt(indent, 1.0f, (" " + item.text).c_str());
    if (!item.shortcutText.empty()) {
        const float shortcutWidth = mFont.getStringWidth(item.shortcutText.c_str(), Font::sNoLimit);
        // The shortcut text ends one space-width from the right edge.
        mFont.printAt(width - shortcutWidth - mFont.getStringWidth(" ", Font::sNoLimit), 0.0f,
                      item.shortcutText.c_str());
    } else if (item.submenu) {
        GUIDraw::skinRect(*mSubmenuIconSkin,
                          wholeTexture(width - GUIDraw::skinWidth(*mSubmenuIconSkin), 0.0f, width, item.height));
    }
}

} // namespace vesk
