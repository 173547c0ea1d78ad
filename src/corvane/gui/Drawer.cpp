/*
 * Lays out, draws and toggles a collapsible section. setBounds gives the content the area below
 * the title bar and pins the secondary control to the bar's right end, keeping that control's own
 * size. getDesiredSize reports only the bar's height while closed, and the content's size plus one
 * font line while open. A left release in the bar calls setOpen, which adds or removes the content
 * child, asks for a new layout and then raises mCallback.
 */
#include "corvane/gui/Drawer.h"

#include <cmath>

#include "corvane/gui/GUIDraw.h"
#include "cpr/src/Mat.h"

namespace vesk {

Drawer::Drawer(const char* title)
{
    // Index 0 is the ordinary bar frame; drawSelf uses 1 when mMinor is set.
    mTitleBarTextures[0] = GUIDraw::createTexture("drawertitlebarframe.tga", GUIDraw::defaultTextureDesc());
    mTitleBarTextures[1] = GUIDraw::createTexture("drawertitlebarframeminor.tga", GUIDraw::defaultTextureDesc());
    mPlusTexture = GUIDraw::createTexture("drawerbuttonplus.tga", GUIDraw::defaultTextureDesc());
    mMinusTexture = GUIDraw::createTexture("drawerbuttonminus.tga", GUIDraw::defaultTextureDesc());
    mShadowTexture = GUIDraw::createTexture("drawershadow.tga", GUIDraw::defaultTextureDesc());
    setText(title);
}

Drawer::~Drawer() = default;

void Drawer::setBounds(const GUIRect& bounds)
{
    Control::setBounds(bounds);
    const float width = mBounds.getWidth();
    const float height = mBounds.getHeight();
    // The content reaches one point into the title bar, whose frame then
    // draws over the content's top edge. The secondary control stands on the
    // bar's bottom, where the title's text does, so a list box's label
    // (printed at its own y = 0) shares the title's baseline.
    if (mContainedControl)
        mContainedControl->setBounds(GUIRect(0.0f, 0.0f, width, height - mFont.getSize()));
    // For example, with width 200, font size 12 and a secondary control 20 points wide, that
    // control moves to x 180, y height − 13, and keeps its size.
    if (mSecondaryControl) {
        GUIRect secondary = mSecondaryControl->getBounds();
        secondary.shiftTo(width - secondary.getWidth(), height - titleHeight());
        mSecondaryControl->setBounds(secondary);
    }
}

void Drawer::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    height = titleHeight();
    stretchWidth = true;
    if (!mOpen || !mContainedControl)
        return;
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    bool contentStretchWidth = false;
    bool contentStretchHeight = false;
    // Open, with content wanting 150 by 80 and font size 12, the drawer asks for 150 by 92;
    // closed, it keeps the base width and asks for 13 high.
    mContainedControl->getDesiredSize(contentWidth, contentHeight, contentStretchWidth, contentStretchHeight);
    width = contentWidth;
    height = contentHeight + mFont.getSize();
}

void Drawer::drawSelf() const
{
    GUIDraw::begin(&mShadowTexture->getTexture(), GUIDraw::FILL_TEXTURE);
    GUIDraw::stretchedFrameRect(GUIRect(mBounds.getX0() - 4.0f, mBounds.getY0() - 4.0f, mBounds.getX1() + 4.0f,
                                        mBounds.getY1() + 4.0f),
                                GUIDraw::skinWidth(*mShadowTexture), GUIDraw::skinHeight(*mShadowTexture), false);
    GUIDraw::end();

    const float s = titleHeight();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::push();
    cpr::Mat::translate(mBounds.getX0(), mBounds.getY1() - s, 0.0f);
    GUIDraw::skinFrame(*mTitleBarTextures[mMinor ? 1 : 0], GUIRect(0.0f, 0.0f, mBounds.getWidth(), s));
    const TextureResource& sign = mOpen ? *mMinusTexture : *mPlusTexture;
    const float iw = GUIDraw::skinWidth(sign);
    const float ih = GUIDraw::skinHeight(sign);
    // Centres the sign in an s-by-s square at the bar's left, floored to whole points: s 13 and an
    // icon 7 wide give x = floor(6.5 − 3.5) = 3.
    const float x = std::floor(0.5f * s - 0.5f * iw);
    const float y = std::floor(0.5f * s - 0.5f * ih);
    GUIRect icon(x, y, x + iw, y + ih);
    icon.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    GUIDraw::skinRect(sign, icon);
    // The title starts one font size in, past the sign's square, on the bar's bottom.
    mFont.printAt(mFont.getSize(), 0.0f, mText.c_str());
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::pop();
}

void Drawer::mouseUp(MouseButton button, float x, float y)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    makeLocalSpace(x, y);
    // Local y runs up from the drawer's bottom, so the bar is the top titleHeight band: height 113
    // and font 12 make it y > 100.
    if (y > mBounds.getHeight() - titleHeight())
        setOpen(!mOpen);
}

void Drawer::setOpen(bool b)
{
    if (b == mOpen)
        return;
    if (b)
        add(mContainedControl);
    else
        remove(mContainedControl);
    mOpen = b;
    checkResize();
    mCallback.raise(this);
}

void Drawer::setContainedControl(SmartReference<Control> control)
{
    // While closed, the new content is only stored; a later setOpen(true) adds it.
    if (mOpen) {
        remove(mContainedControl);
        add(control);
    }
    mContainedControl = control;
}

void Drawer::setSecondaryControl(SmartReference<Control> control)
{
    remove(mSecondaryControl);
    mSecondaryControl = control;
    add(control);
}

} // namespace vesk
