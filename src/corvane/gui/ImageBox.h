#pragma once

#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A texture shown in a rectangle, framed or not, that can report where it
// was pressed (and dragged): the owner reads the sample location, 0..1
// across the bounds with y up, in its event handler. Cube textures show as
// a panorama, volume textures as their middle slice.
class ImageBox : public Control
{
public:
    // colourWell: the colour well's frame instead of the image box's.
    explicit ImageBox(bool colourWell);
    ~ImageBox() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;

    void setImage(SmartReference<TextureResource> image) { mImage = image; }
    SmartReference<TextureResource> getImage() const { return mImage; }
    void setDragSamples(bool dragSamples) { mDragSamples = dragSamples; }
    // The x and y of the last sample.
    const float* getLastSampleLocation() const { return mLastSampleLocation; }
    void setDrawFrame(bool drawFrame) { mDrawFrame = drawFrame; }
    void setsRGBDisplay(bool sRGBDisplay) { msRGBDisplay = sRGBDisplay; }
    void setAlphaBlend(bool alphaBlend) { mAlphaBlend = alphaBlend; }
    // Stores the window point as a sample location, clamped to the bounds.
    void updateSampleLoc(float x, float y);

    ControlCallback mCallback;

private:
    // Samples the point and raises the event.
    void sample(float x, float y);

    SmartReference<TextureResource> mImage;
    float mLastSampleLocation[2] = {0.0f, 0.0f};
    bool mDragSamples = true;
    bool mDrawFrame = true;
    bool msRGBDisplay = false;
    bool mAlphaBlend = false;
    SmartReference<TextureResource> mFrameTexture;
};

} // namespace vesk
