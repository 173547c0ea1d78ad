#pragma once

#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A titled section of a panel that folds its content away: a title bar one
// font line high at the top, a plus or minus sign at its left, and while
// open the content below it. A left release in the title bar toggles it.
// The content is a child only while open, so a closed drawer neither draws
// nor lays out nor picks it. A small secondary control (a button, a check
// box) may sit at the right end of the title bar and is always a child.
class Drawer : public Control
{
public:
    explicit Drawer(const char* title);
    ~Drawer() override;

    void setBounds(const GUIRect& bounds) override;
    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void drawSelf() const override;
    void mouseUp(MouseButton button, float x, float y) override;

    // Adds or removes the content, asks the layout above to arrange again
    // and raises the event; nothing when the state is already b.
    void setOpen(bool b);
    bool getOpen() const { return mOpen; }
    void setMinor(bool minor) { mMinor = minor; }
    // Takes the place of the current content; no new layout is asked for.
    void setContainedControl(SmartReference<Control> control);
    // A replaced secondary control leaves the children too.
    void setSecondaryControl(SmartReference<Control> control);

    ControlCallback mCallback;

private:
    float titleHeight() const { return mFont.getSize() + 1.0f; }

    SmartReference<TextureResource> mTitleBarTextures[2];
    SmartReference<TextureResource> mPlusTexture;
    SmartReference<TextureResource> mMinusTexture;
    SmartReference<TextureResource> mShadowTexture;
    SmartReference<Control> mContainedControl;
    SmartReference<Control> mSecondaryControl;
    bool mOpen = true;
    bool mMinor = false;
};

} // namespace vesk
