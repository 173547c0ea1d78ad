#pragma once

#include "corvane/gui/ControlCallback.h"
#include "corvane/gui/ValueTracker.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A bound bool shown as a box and a label. A left press anywhere on it
// (label included) flips the value and raises the event at once.
class CheckBox : public ValueTracker
{
public:
    // A null label leaves the text empty.
    explicit CheckBox(const char* label);
    ~CheckBox() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;

    ControlCallback mCallback;

private:
    SmartReference<TextureResource> mTexture;
    SmartReference<TextureResource> mCheckedTexture;
};

} // namespace vesk
