#pragma once

#include "corvane/gui/Control.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

class AutoWindow;

// A horizontal splitter between two stacked controls: dragging it up or
// down moves height from one to the other, never shrinking either below the
// minimum height, and lets the auto-layout window place them again.
class Separator : public Control
{
public:
    // As tall as its skin.
    Separator();
    ~Separator() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void drawSelf() const override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;
    // The up-down cursor while the pointer is over it.
    void setMouseOver(bool mouseOver) override;

    // Either control may be null.
    void setSeparatedControls(SmartReference<Control> above, SmartReference<Control> below, float minHeight);
    // Not counted: the window holds the separator.
    void setParentLayout(AutoWindow* layout) { mParentLayout = layout; }

private:
    SmartReference<TextureResource> mTexture;
    SmartReference<Control> mSeparatedControls[2];
    float mMinHeight = 0.0f;
    AutoWindow* mParentLayout = nullptr;
};

} // namespace vesk
