#pragma once

#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A push button with a label and an optional icon left of it. The click
// event is raised on a left release inside the button after a left press
// on it, so a user who pressed by mistake can slide off and let go.
class Button : public Control
{
public:
    // A null label leaves the text empty.
    explicit Button(const char* label);
    ~Button() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;

    void setSmall(bool small) { mSmall = small; }
    // Null removes the icon.
    void setIcon(SmartReference<TextureResource> icon) { mIcon = icon; }
    bool getPressed() const { return mPressed; }

    ControlCallback mCallback;

private:
    SmartReference<TextureResource> mTexture;
    SmartReference<TextureResource> mPressedTexture;
    SmartReference<TextureResource> mIcon;
    // The left button went down on the button and the pointer is inside.
    bool mPressed = false;
    bool mSmall = false;
};

} // namespace vesk
