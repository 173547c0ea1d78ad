#pragma once

#include <memory>

#include "corvane/render/OculusDevice.h"

namespace corvane_test {

// A headset with the answers of a development kit whose screen stands
// beside the desktop's, tilted a quarter turn about z; it records the
// viewport it was given. Installed with
// vesk::OculusDevice::setFinder(&FakeHeadset::find).
class FakeHeadset : public vesk::OculusDevice
{
public:
    static constexpr unsigned sResolution[2] = {1920, 1080};
    static constexpr int sDesktop[2] = {1600, -20};
    static constexpr float sScale = 1.5f;
    static constexpr float sFov = 110.0f;
    static constexpr float sTilt[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The last full viewport any fake headset was given.
    static inline unsigned sViewport[2] = {0, 0};

    static std::unique_ptr<vesk::OculusDevice> find();

    Description getDescription() const override;
    void getOrientation(float matrix[16]) const override;
    void setFullViewport(unsigned width, unsigned height) override;
    float getDistortionScale() const override { return sScale; }
    float getFieldOfView() const override { return sFov; }
    EyeDistortion getEyeDistortion(int eye) const override;
};

} // namespace corvane_test
