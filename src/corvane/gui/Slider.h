#pragma once

#include "corvane/gui/ControlCallback.h"
#include "corvane/gui/ValueTracker.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A bound float on a horizontal track. The knob's position maps to the
// value through a power curve, optionally two-sided about a pivot value,
// so that small values (or values near the pivot) get more knob travel.
// A left press beside the knob moves the knob's centre to the pointer; a
// press on the knob only grabs it. The slider follows the mouse even while
// disabled: only its look changes.
class Slider : public ValueTracker
{
public:
    // A null label leaves the text empty.
    explicit Slider(const char* label);
    ~Slider() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;

    // Neither clamps nor reports the bound value; the next setValue does.
    void setRange(float minimum, float maximum);
    // The curve's exponent; 1 (linear) for k <= 0.
    void setLogScale(float k);
    // In force only strictly inside the range.
    void setLogScaleCenter(float center) { mLogScaleCenter = center; }
    // Clamps to the range, writes the bound variable and raises the event,
    // changed or not.
    void setValue(float value);

    float getMin() const { return mMin; }
    float getMax() const { return mMax; }
    float getLogScale() const { return mLogScale; }

    // Knob position 0..1 to value, and back; an empty range maps every
    // value to the left end.
    float valueToParametric(float value) const;
    float parametricToValue(float parametric) const;
    // The knob's left and right edges from the bounds' left edge.
    void calcKnobCoords(float& left, float& right) const;

    ControlCallback mCallback;

private:
    float knobWidth() const { return 0.5f * mBounds.getHeight(); }
    // The pivot as a knob position, or a negative value when not in force.
    float pivot() const;

    SmartReference<TextureResource> mFrameTexture;
    SmartReference<TextureResource> mKnobTexture;
    float mMin = 0.0f;
    float mMax = 1.0f;
    float mLogScale = 1.0f;
    float mLogScaleCenter = 0.0f;
    bool mDragging = false;
};

} // namespace vesk
