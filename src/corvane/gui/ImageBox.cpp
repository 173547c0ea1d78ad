#include "corvane/gui/ImageBox.h"

#include <algorithm>

#include "corvane/gui/GUIDraw.h"

namespace vesk {

namespace {

// The fraction of the extent a coordinate lies at, kept to 0..1; 0 for a
// box of no extent.
float fraction(float coordinate, float extent)
{
    return extent > 0.0f ? std::clamp(coordinate / extent, 0.0f, 1.0f) : 0.0f;
}

// The pixel program of each texture type; a 2D image may be shown gamma
// raised instead.
constexpr GUIDraw::FillMode sFillModes[cpr::TEXTURE_TYPE_COUNT] = {
    GUIDraw::FILL_TEXTURE,      // TEXTURE_2D
    GUIDraw::FILL_VOLUME_SLICE, // TEXTURE_3D
    GUIDraw::FILL_CUBE_LATLONG, // TEXTURE_CUBE
};

} // namespace

ImageBox::ImageBox(bool colourWell)
{
    mFrameTexture =
        GUIDraw::createTexture(colourWell ? "colorpickerwell.tga" : "imageboxframe.tga", GUIDraw::defaultTextureDesc());
}

ImageBox::~ImageBox() = default;

void ImageBox::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    if (!mImage)
        return;
    width = GUIDraw::skinWidth(*mImage);
    height = GUIDraw::skinHeight(*mImage);
}

void ImageBox::drawSelf() const
{
    // Most images are opaque pictures whose alpha means something else
    // (roughness, a mask): shown as they are unless asked.
    if (!mAlphaBlend)
        GUIDraw::setBlend(false);
    const cpr::Texture* texture = mImage ? &mImage->getTexture() : nullptr;
    const uint8_t type = texture ? texture->getDesc().type : uint8_t(cpr::TEXTURE_2D);
    GUIDraw::FillMode mode = GUIDraw::FILL_TEXTURE;
    if (type < cpr::TEXTURE_TYPE_COUNT)
        mode = sFillModes[type];
    if (mode == GUIDraw::FILL_TEXTURE && msRGBDisplay)
        mode = GUIDraw::FILL_TEXTURE_GAMMA;
    GUIDraw::begin(texture, mode);
    GUIDraw::rect(mBounds);
    GUIDraw::end();
    if (!mAlphaBlend)
        GUIDraw::setBlend(true);
    if (!mDrawFrame)
        return;
    GUIRect frame = mBounds;
    frame.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    GUIDraw::skinFrame(*mFrameTexture, frame);
}

void ImageBox::mouseDown(MouseButton button, float x, float y)
{
    if (button == MOUSE_BUTTON_LEFT)
        sample(x, y);
}

void ImageBox::mouseDrag(MouseButton button, float x, float y, float, float)
{
    if (button == MOUSE_BUTTON_LEFT && mDragSamples)
        sample(x, y);
}

void ImageBox::updateSampleLoc(float x, float y)
{
    makeLocalSpace(x, y);
    mLastSampleLocation[0] = fraction(x, mBounds.getWidth());
    mLastSampleLocation[1] = fraction(y, mBounds.getHeight());
}

void ImageBox::sample(float x, float y)
{
    updateSampleLoc(x, y);
    mCallback.raise(this);
}

} // namespace vesk
