/*
 * Keeps the chosen index in the tracker's converter and the items in a radio-mode Menu that is
 * added to the root control only while it is open. A press raises mOpenCallback, then openMenu
 * attaches and places the menu. Choosing an item checks it in the menu and runs itemSelect, which
 * reads the checked index back, writes it and raises mCallback. animateSelf closes the menu once
 * focus leaves both controls, and re-selects when the bound value has changed elsewhere.
 */
#include "corvane/gui/ListBox.h"

#include <cmath>
#include <cstring>

#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/GUILook.h"
#include "corvane/gui/KeyShortcut.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

struct IconSkin {
    const char* name;
    bool legible;
};

// By icon mode; any other mode is the first.
constexpr IconSkin sIconSkins[] = {
    {"listboxarrow.tga", false},
    {"listboxmenu.tga", false},
    {"listboxarrowlegible.tga", true},
};

} // namespace

ListBox::ListBox(const char* label)
{
    mMenu = new Menu(false);
    mMenu->setCheckMarkMode(Menu::CHECK_MARK_RADIO);
    setIconMode(ICON_MODE_ARROW);
    mConverter->fromInt(-1);
    mMenu->uncheckAll();
    setText(label);
}

ListBox::~ListBox()
{
    mMenu->removeSelf();
}

void ListBox::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    ValueTracker::getDesiredSize(width, height, stretchWidth, stretchHeight);
    width = GUIDraw::skinWidth(*mIconTexture);
    // Label width plus a gap of a fifth of the font size, floored: a 15-point font adds 3.
    if (!mText.empty())
        width += mFont.getStringWidth(mText.c_str(), Font::sNoLimit) + std::floor(0.2f * mFont.getSize());
    height = GUIDraw::skinHeight(*mIconTexture);
    stretchWidth = false;
    stretchHeight = false;
}

void ListBox::animateSelf()
{
    ValueTracker::animateSelf();
    // Holds the box for the rest of the step, through the item event that selectItem raises.
    const SmartReference<ListBox> self(this);
    if (mMenu->getParent() && !hasFocus(false) && !mMenu->hasFocus(true))
        mMenu->removeSelf();
    // A value written to the bound variable from outside since the last check selects the matching
    // item.
    if (mConverter->detectChange())
        selectItem(mConverter->toInt());
}

void ListBox::drawSelf() const
{
    const float W = mBounds.getWidth();
    const float iw = GUIDraw::skinWidth(*mIconTexture);
    const float ih = GUIDraw::skinHeight(*mIconTexture);
    const float g = std::floor(0.2f * mFont.getSize());
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::push();
    cpr::Mat::translate(mBounds.getX0(), mBounds.getY0(), 0.0f);
    GUIRect icon(W - iw, 0.0f, W, ih);
    icon.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    GUIDraw::skinRect(*mIconTexture, icon);

    // Beside the box, the chosen item's text when the label does not show it.
    const Menu::MenuItem* item = mMenu->getItem(mConverter->toInt());
    if (!mTextTracksSelectedItem && item) {
        if (mLegible) {
            GUILook::printShadowed(mFont, GUILook::sListItem, W + g, 0.0f, item->text.c_str());
        } else {
            Font font = mFont;
            font.setAlpha(GUILook::sListItem.shadowAlpha);
            font.printAt(W + g, 0.0f, item->text.c_str());
        }
    }
    // The label ends a gap to the left of the icon and may start left of the bounds: W 100, icon
    // 20, text 50 and gap 3 give x = 27.
    const float labelX = W - iw - mFont.getStringWidth(mText.c_str(), Font::sNoLimit) - g;
    if (mLegible)
        GUILook::printShadowed(mFont, GUILook::sListLabel, labelX, 0.0f, mText.c_str());
    else
        mFont.printAt(labelX, 0.0f, mText.c_str());
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::pop();
}

void ListBox::mouseDown(MouseButton button, float, float)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    // A press while the menu is open only closes it.
    if (mMenu->getParent()) {
        mMenu->removeSelf();
        return;
    }
    // The owner may rebuild the items, or the whole panel, here.
    const SmartReference<ListBox> self(this);
    mOpenCallback.raise(this);
    openMenu();
}

void ListBox::openMenu()
{
    Control* root = this;
    while (root->getParent())
        root = root->getParent().get();
    if (root == this)
        return;
    // Last among the root's children: drawn over everything, picked first.
    root->add(SmartReference<Control>(mMenu));
    float x = mBounds.getWidth();
    float y = mBounds.getHeight();
    // This is the box's top-right corner in root coordinates; moveTo hangs the menu's top-left
    // corner from it.
    makeWorldSpace(x, y);
    root->makeLocalSpace(x, y);
    mMenu->moveTo(x, y);
    const float mw = mMenu->getBounds().getWidth();
    const float mh = mMenu->getBounds().getHeight();
    const float ih = GUIDraw::skinHeight(*mIconTexture);
    const float right = root->getBounds().getWidth();
    // t is the menu's bottom if its top sat one icon height below the box top. Past the right edge
    // the menu flips to the left of x, going above the box when t is negative; otherwise a
    // negative t lifts it until its bottom is at y - ih: y 30, ih 20 and mh 100 give a top of 110.
    const float t = y - ih - mh;
    if (x + mw > right)
        mMenu->moveTo(x - mw, t < 0.0f ? y + mh : y - ih);
    else if (t < 0.0f)
        mMenu->moveTo(x, y - ih + mh);
    // A box near a corner of a small window must still show the whole menu.
    GUIRect bounds = mMenu->getBounds();
    bounds.moveWithinParent(root->getBounds(), 0.0f);
    mMenu->setBounds(bounds);
}

void ListBox::trackNewValue()
{
    selectItem(mConverter->toInt());
}

int ListBox::addItem(const char* text)
{
    return addItem(text, ControlCallback{&ListBox::itemSelect, this});
}

int ListBox::addItem(const char* text, ControlCallback callback)
{
    if (!text || !*text)
        return mMenu->addSeparator();
    // The item is checkable, so the menu's radio mode marks the chosen item, which itemSelect then
    // reads.
    return mMenu->addItem(text, callback, KeyShortcut(), true);
}

bool ListBox::selectItem(int i)
{
    const Menu::MenuItem* item = mMenu->getItem(i);
    if (!item || item->text.empty()) {
        mMenu->uncheckAll();
        return false;
    }
    // The item's event may rebuild the owner's panel, freeing this box and
    // the variable it is bound to: the index is written first, and the box
    // and menu live through the call.
    const SmartReference<ListBox> self(this);
    const SmartReference<Menu> menu = mMenu;
    mConverter->fromInt(i);
    menu->selectItem(i);
    return true;
}

void ListBox::selectItemByName(const char* name)
{
    if (!name)
        return;
    // The first item with that text wins; no match leaves the selection as it is.
    for (int i = 0; i < mMenu->getItemCount(); ++i) {
        if (mMenu->getItem(i)->text == name) {
            selectItem(i);
            return;
        }
    }
}

void ListBox::selectNone()
{
    mConverter->fromInt(-1);
    mMenu->uncheckAll();
}

void ListBox::clearItems()
{
    mMenu->clearItems();
    mConverter->fromInt(-1);
}

void ListBox::setIconMode(int mode)
{
    const bool known = mode >= 0 && mode < static_cast<int>(sizeof(sIconSkins) / sizeof(sIconSkins[0]));
    const IconSkin& skin = sIconSkins[known ? mode : 0];
    mIconTexture = GUIDraw::createTexture(skin.name, GUIDraw::defaultTextureDesc());
    mLegible = skin.legible;
}

void ListBox::itemSelect(Control* sender, void* userData)
{
    ListBox* box = static_cast<ListBox*>(userData);
    const Menu* menu = static_cast<const Menu*>(sender);
    int chosen = -1;
    // Menu::selectItem checks the item before raising this step, so the first checked item is the
    // one just chosen; with none checked, the index becomes -1.
    for (int i = 0; i < menu->getItemCount(); ++i) {
        if (menu->getItem(i)->checked) {
            chosen = i;
            break;
        }
    }
    box->mConverter->fromInt(chosen);
    if (box->mTextTracksSelectedItem && chosen >= 0)
        box->setText(menu->getItem(chosen)->text.c_str());
    box->mCallback.raise(box);
}

} // namespace vesk
