/*
 * Keeps a row of title cells, each tied to a menu, laid out left to right by addMenu; a menu
 * counts as open exactly while it is the bar's child. Pointer events go through pickMenu, which
 * maps a point to a cell and either toggles it (press) or switches to it (move or drag while one
 * is open) via openMenu. Each frame, animateSelf closes the open menu once the focus is gone, and
 * checkShortcutSelf offers the input to every menu in order.
 */
#include "corvane/gui/MenuBar.h"

#include <cmath>

#include "corvane/gui/GUIDraw.h"
#include "cpr/src/Mat.h"

namespace vesk {

MenuBar::MenuBar()
{
    mBarSkin = GUIDraw::createTexture("menubar.tga", GUIDraw::defaultTextureDesc());
    mHighlightSkin = GUIDraw::createTexture("menuhighlight.tga", GUIDraw::defaultTextureDesc());
}

MenuBar::~MenuBar() = default;

SmartReference<Menu> MenuBar::addMenu(const char* name)
{
    MenuRef ref;
    if (!mMenus.empty())
        ref.x = mMenus.back().x + mMenus.back().width;
    ref.menu = new Menu(false);
    ref.menu->setText(name);
    // Each cell starts where the previous one ends, the first at 0, and is the title's width plus
    // the width of "__" as padding.
    ref.width = mFont.getStringWidth(ref.menu->getText(), Font::sNoLimit) + mFont.getStringWidth("__", Font::sNoLimit);
    mMenus.push_back(ref);
    return ref.menu;
}

void MenuBar::clearMenus()
{
    clear();
    mMenus.clear();
}

const MenuBar::MenuRef* MenuBar::getMenuRef(int index) const
{
    return index >= 0 && index < getMenuCount() ? &mMenus[index] : nullptr;
}

void MenuBar::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    height = GUIDraw::skinHeight(*mBarSkin);
    stretchWidth = true;
}

void MenuBar::animateSelf()
{
    Control::animateSelf();
    // The user clicked elsewhere.
    if (getChildCount() > 0 && !hasFocus(true))
        clear();
}

void MenuBar::drawSelf() const
{
    GUIDraw::skinRect(*mBarSkin, mBounds);
    const float barHeight = mBounds.getHeight();
    for (const MenuRef& ref : mMenus) {
        cpr::Mat::push();
        cpr::Mat::translate(mBounds.getX0() + ref.x, mBounds.getY0(), 0.0f);
        // An open menu is the bar's child, so its title gets the highlight frame.
        if (ref.menu->getParent().get() == this)
            GUIDraw::skinFrame(*mHighlightSkin, GUIRect(0.0f, 0.0f, ref.width, barHeight));
        const float titleWidth = mFont.getStringWidth(ref.menu->getText(), Font::sNoLimit);
        // Centred in the cell and floored on x: a 60-wide cell with a 41-wide title prints at 9.
        mFont.printAt(std::floor((ref.width - titleWidth) * 0.5f), (barHeight - mFont.getSize()) * 0.5f,
                      ref.menu->getText());
        cpr::Mat::pop();
    }
}

void MenuBar::pickMenu(float x, float y, bool toggle)
{
    makeParentSpace(x, y);
    if (!mBounds.contains(x, y))
        return;
    const float offset = x - mBounds.getX0();
    for (size_t i = 0; i < mMenus.size(); ++i) {
        const MenuRef ref = mMenus[i];
        // A cell excludes its left edge and includes its right one, so with cells 0–50 and 50–90
        // an offset of 50 falls in the first.
        if (offset <= ref.x || offset > ref.x + ref.width)
            continue;
        if (toggle && ref.menu->getParent().get() == this)
            clear();
        else
            openMenu(ref);
        return;
    }
    if (toggle)
        clear();
}

void MenuBar::openMenu(const MenuRef& ref)
{
    // Returning here stops sliding across the open menu's own title from closing and re-adding it.
    if (ref.menu->getParent().get() == this)
        return;
    clear();
    add(ref.menu);
    // Hangs down from the bar's bottom edge under its title.
    ref.menu->moveTo(ref.x, 0.0f);
}

void MenuBar::mouseDown(MouseButton button, float x, float y)
{
    if (button == MOUSE_BUTTON_LEFT)
        pickMenu(x, y, true);
}

void MenuBar::mouseDrag(MouseButton, float x, float y, float, float)
{
    if (getChildCount() > 0)
        pickMenu(x, y, false);
}

void MenuBar::mouseMove(float x, float y, float, float)
{
    if (getChildCount() > 0)
        pickMenu(x, y, false);
}

void MenuBar::checkShortcutSelf(const Input& input)
{
    Control::checkShortcutSelf(input);
    // By index and counted: a chosen item's handler may rebuild the bar.
    // The first menu that runs an item ends the walk: one key press, one
    // command.
    for (size_t i = 0; i < mMenus.size(); ++i) {
        // A counted copy keeps the menu alive through its own handler, even if that handler clears
        // the bar.
        SmartReference<Menu> menu = mMenus[i].menu;
        if (menu->runShortcuts(input))
            return;
    }
}

} // namespace vesk
