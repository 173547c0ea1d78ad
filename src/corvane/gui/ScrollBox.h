#pragma once

#include "corvane/gui/Control.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A vertical scroll container of one control: the content keeps the box's
// width less the scroll bar and at least the box's height, is clipped to the
// frame's inside and moves under a fixed frame. The bar on the right has an
// arrow at each end (500 points a second while held), a thumb to drag and a
// gutter to page through; the wheel over the box always scrolls it.
class ScrollBox : public Control
{
public:
    ScrollBox();
    ~ScrollBox() override;

    void setBounds(const GUIRect& bounds) override;
    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void checkResize() override;
    void animateSelf() override;
    void drawSelf() const override;
    bool getChildScissor(cpr::Rect& scissor) const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;
    bool scrollWheel(float delta) override;

    void setContainedControl(SmartReference<Control> control);
    // Moves the content by amount points towards its top (negative: towards
    // its end), within the content.
    void scroll(float amount);
    void scrollEnd();
    // Width to the box less the bar, height to at least the box's.
    void adjustContainedControlBounds();
    // False when there is nothing to scroll (no thumb). The position is
    // measured upwards from the top of the down arrow.
    bool computeSliderPosition(float& position, float& size) const;

    float getScrollOffset() const { return mScrollOffset; }

private:
    // The gutter skin's width is the bar's.
    float gutterWidth() const;
    // The track between the arrows.
    float trackLength() const;

    SmartReference<Control> mContainedControl;
    float mArrowDirection = 0.0f;
    float mScrollOffset = 0.0f;
    bool mDraggingThumb = false;
    SmartReference<TextureResource> mFrameTexture;
    SmartReference<TextureResource> mGutterTexture;
    SmartReference<TextureResource> mBarTexture;
    SmartReference<TextureResource> mBarDragTexture;
    SmartReference<TextureResource> mUpTexture;
    SmartReference<TextureResource> mUpPressedTexture;
    SmartReference<TextureResource> mDownTexture;
    SmartReference<TextureResource> mDownPressedTexture;
};

} // namespace vesk
