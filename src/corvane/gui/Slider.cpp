/*
 * Maps a value to a knob position and back through a power curve, optionally split at a pivot
 * whose fraction stays fixed. A left press grabs or jumps the knob and pushes a cursor, drags set
 * the value from the pointer, and release pops the cursor. Every setValue clamps, stores through
 * the converter and raises the callback.
 */
#include "corvane/gui/Slider.h"

#include <algorithm>
#include <cmath>

#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

namespace {

// The power curve from one knob or value fraction to the other: x^exponent,
// or with a pivot c in (0, 1) the same curve on each side of c, so that c
// maps to itself.
float curve(float x, float c, float exponent)
{
    if (c < 0.0f)
        return std::pow(x, exponent);
    // With c = 0.5 and exponent 2, x = 0.75 gives 0.625 and 0.25 gives 0.375; exponents e and 1/e
    // undo each other.
    if (x >= c)
        return c + (1.0f - c) * std::pow((x - c) / (1.0f - c), exponent);
    return c - c * std::pow((c - x) / c, exponent);
}

} // namespace

Slider::Slider(const char* label)
{
    mFrameTexture = GUIDraw::createTexture("sliderframe.tga", GUIDraw::defaultTextureDesc());
    mKnobTexture = GUIDraw::createTexture("sliderknob.tga", GUIDraw::defaultTextureDesc());
    setText(label);
}

Slider::~Slider() = default;

void Slider::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    ValueTracker::getDesiredSize(width, height, stretchWidth, stretchHeight);
    width = 2.0f * mFont.getStringWidth(mText.c_str(), Font::sNoLimit);
    height = std::floor(1.25f * mFont.getSize());
    stretchWidth = true;
}

void Slider::drawSelf() const
{
    GUIRect frame = mBounds;
    applyEnabledLook(frame);
    GUIDraw::skinFrame(*mFrameTexture, frame);
    printLabel(std::floor(mBounds.getCenterX() - 0.5f * mFont.getStringWidth(mText.c_str(), Font::sNoLimit)),
               std::floor(mBounds.getCenterY() - 0.5f * mFont.getSize()));
    float left = 0.0f;
    float right = 0.0f;
    calcKnobCoords(left, right);
    const float kw = knobWidth();
    GUIRect knob(mBounds.getX0() + left, mBounds.getY0(), mBounds.getX0() + left + kw, mBounds.getY0() + 2.0f * kw);
    knob.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    applyEnabledLook(knob);
    GUIDraw::skinRect(*mKnobTexture, knob);
}

void Slider::mouseDown(MouseButton button, float x, float y)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    mDragging = true;
    WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_RESIZE_LEFT_RIGHT);
    float localX = x;
    // A copy for the hit test only, since mouseDrag converts the original point itself.
    float localY = y;
    makeLocalSpace(localX, localY);
    float left = 0.0f;
    float right = 0.0f;
    calcKnobCoords(left, right);
    // Grabbing the knob must not move it.
    if (localX >= left && localX <= right)
        return;
    // A press off the knob jumps the knob's centre under the pointer.
    mouseDrag(button, x, y, 0.0f, 0.0f);
}

void Slider::mouseUp(MouseButton button, float, float)
{
    if (button != MOUSE_BUTTON_LEFT || !mDragging)
        return;
    // Only a press that pushed the cursor pops it, keeping pushes and pops paired.
    mDragging = false;
    WindowSystem::popMouseCursor();
}

void Slider::mouseDrag(MouseButton button, float x, float y, float, float)
{
    if (button != MOUSE_BUTTON_LEFT || !mDragging)
        return;
    const float travel = mBounds.getWidth() - knobWidth();
    // A slider no wider than its knob has no travel to map.
    if (travel <= 0.0f)
        return;
    makeLocalSpace(x, y);
    // With width 210 and knob 10 the travel is 200, and x = 110 maps to 0.525 before it is clamped
    // and curved.
    setValue(parametricToValue((x - 0.5f * knobWidth()) / travel));
}

void Slider::setRange(float minimum, float maximum)
{
    mMin = minimum;
    mMax = maximum;
}

void Slider::setLogScale(float k)
{
    // Zero or negative k falls back to 1, the linear curve.
    mLogScale = k > 0.0f ? k : 1.0f;
}

void Slider::setValue(float value)
{
    // The upper bound never drops below mMin, so an inverted range pins the value to mMin. The
    // callback is raised even when the value is unchanged.
    mConverter->fromFloat(std::clamp(value, mMin, std::max(mMin, mMax)));
    mCallback.raise(this);
}

float Slider::pivot() const
{
    // A centre of 25 in 0..100 gives 0.25; a centre outside the open range gives -1, meaning no
    // pivot.
    if (mMin < mLogScaleCenter && mLogScaleCenter < mMax)
        return (mLogScaleCenter - mMin) / (mMax - mMin);
    return -1.0f;
}

float Slider::valueToParametric(float value) const
{
    const float span = mMax - mMin;
    // An empty or inverted range puts the knob at the left end.
    if (!(span > 0.0f))
        return 0.0f;
    const float u = (std::clamp(value, mMin, mMax) - mMin) / span;
    return curve(u, pivot(), 1.0f / mLogScale);
}

float Slider::parametricToValue(float parametric) const
{
    const float q = curve(std::clamp(parametric, 0.0f, 1.0f), pivot(), mLogScale);
    return mMin + (mMax - mMin) * q;
}

void Slider::calcKnobCoords(float& left, float& right) const
{
    const float kw = knobWidth();
    const float travel = std::max(mBounds.getWidth() - kw, 0.0f);
    left = std::floor(travel * valueToParametric(mConverter->toFloat()));
    right = left + kw;
}

} // namespace vesk
