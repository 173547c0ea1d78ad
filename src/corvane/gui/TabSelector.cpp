/*
 * Lays out, draws and hit-tests a row of tabs that split the control's width evenly.
 * getDesiredSize asks for a stretchable width that sums each label plus padding. drawSelf paints
 * each slice with the selected or normal skin and centres its label in it. mouseDown maps the
 * press's local x to a slice index and raises the callback. All of them read the same mTabs and
 * mSelectedTab; with no tabs nothing is drawn, presses are ignored and the base width stands.
 */
#include "corvane/gui/TabSelector.h"

#include <cmath>

#include "corvane/gui/GUIDraw.h"

namespace vesk {

TabSelector::TabSelector()
{
    mTexture = GUIDraw::createTexture("tabselectorbutton.tga", GUIDraw::defaultTextureDesc());
    mSelectedTexture = GUIDraw::createTexture("tabselectorbuttonpressed.tga", GUIDraw::defaultTextureDesc());
}

TabSelector::~TabSelector() = default;

void TabSelector::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    height = GUIDraw::skinHeight(*mTexture);
    stretchWidth = true;
    if (mTabs.empty())
        return;
    // Each label with room for four underscores around it.
    const float padding = mFont.getStringWidth("____", Font::sNoLimit);
    // The base width is discarded only once there are tabs to measure.
    width = 0.0f;
    for (const Tab& tab : mTabs)
        width += mFont.getStringWidth(tab.label.c_str(), Font::sNoLimit) + padding;
}

void TabSelector::drawSelf() const
{
    if (mTabs.empty())
        return;
    // Example: a width of 300 with 3 tabs gives tw = 100, so tab i spans i*100 up to (i+1)*100.
    const float tw = mBounds.getWidth() / static_cast<float>(mTabs.size());
    const float H = mBounds.getHeight();
    const float x0 = mBounds.getX0();
    const float y0 = mBounds.getY0();
    for (size_t i = 0; i < mTabs.size(); ++i) {
        const float left = static_cast<float>(i) * tw;
        const TextureResource& skin = static_cast<int>(i) == mSelectedTab ? *mSelectedTexture : *mTexture;
        // Both skins slice at the normal skin's size.
        GUIDraw::begin(&skin.getTexture(), GUIDraw::FILL_TEXTURE);
        GUIDraw::stretchedFrameRect(GUIRect(x0 + left, y0, x0 + left + tw, y0 + H), GUIDraw::skinWidth(*mTexture),
                                    GUIDraw::skinHeight(*mTexture), true);
        GUIDraw::end();
        const char* label = mTabs[i].label.c_str();
        // The label is centred in its slice on both axes and floored to whole units; a label wider
        // than its slice starts left of the slice.
        mFont.printAt(x0 + std::floor((tw - mFont.getStringWidth(label, Font::sNoLimit)) * 0.5f + left),
                      y0 + std::floor((H - mFont.getSize()) * 0.5f) - 1.0f, label);
    }
}

void TabSelector::mouseDown(MouseButton button, float x, float y)
{
    if (button != MOUSE_BUTTON_LEFT || mTabs.empty())
        return;
    makeLocalSpace(x, y);
    const float tw = mBounds.getWidth() / static_cast<float>(mTabs.size());
    for (size_t i = 0; i < mTabs.size(); ++i) {
        // Example: a press at x = 250 with tw = 100 fails for i = 0 and 1 and selects tab 2. A
        // press left of the bounds selects tab 0; one at or past the right edge matches no tab and
        // changes nothing.
        if (x < static_cast<float>(i + 1) * tw) {
            mSelectedTab = static_cast<int>(i);
            mCallback.raise(this);
            return;
        }
    }
}

void TabSelector::addTab(const char* label)
{
    if (label)
        mTabs.push_back(Tab{label});
}

bool TabSelector::selectTab(int i)
{
    if (i < 0 || i >= static_cast<int>(mTabs.size()))
        return false;
    mSelectedTab = i;
    return true;
}

} // namespace vesk
