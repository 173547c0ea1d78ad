/*
 * Answers every query with the class's fixed constants, so tests can compare against them, and
 * keeps the last full viewport in a static shared by all instances.
 */
#include "support/FakeHeadset.h"

#include <algorithm>
#include <iterator>

namespace corvane_test {

std::unique_ptr<vesk::OculusDevice> FakeHeadset::find()
{
    // Each find gives a new headset.
    return std::make_unique<FakeHeadset>();
}

vesk::OculusDevice::Description FakeHeadset::getDescription() const
{
    Description description;
    description.mHResolution = sResolution[0];
    description.mVResolution = sResolution[1];
    description.mHScreenSize = 0.125f;
    description.mLensSeparationDistance = 0.05f;
    description.mDesktopX = sDesktop[0];
    description.mDesktopY = sDesktop[1];
    return description;
}

void FakeHeadset::getOrientation(float matrix[16]) const
{
    std::copy(std::begin(sTilt), std::end(sTilt), matrix);
}

void FakeHeadset::setFullViewport(unsigned width, unsigned height)
{
    sViewport[0] = width;
    sViewport[1] = height;
}

vesk::OculusDevice::EyeDistortion FakeHeadset::getEyeDistortion(int eye) const
{
    // Only the second distortion value depends on the eye: it is 0.2 plus the eye index.
    return {{1.0f, 0.2f + float(eye), 0.3f, 0.0f}, 0.1f, 1.25f, {0.99f, -0.01f, 1.01f, 0.02f}};
}

} // namespace corvane_test
