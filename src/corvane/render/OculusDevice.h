#pragma once

#include <memory>

namespace vesk {

// What the head-mounted-display service asks of a headset: its screen, its
// orientation and the stereo configuration's answers for a viewport. This
// platform has no headset driver, so the product finds no device and the
// service answers with the fixed values of a standard headset; tests install
// a finder that gives a device of their own.
class OculusDevice
{
public:
    // The headset's screen and lenses.
    struct Description
    {
        unsigned mHResolution = 0;
        unsigned mVResolution = 0;
        // Metres.
        float mHScreenSize = 0.0f;
        float mLensSeparationDistance = 0.0f;
        // Where its screen lies on the desktop.
        int mDesktopX = 0;
        int mDesktopY = 0;
    };

    // One eye's lens distortion.
    struct EyeDistortion
    {
        float mK[4];
        // Horizontal offset of the lens centre from the eye image's centre.
        float mXCenterOffset;
        float mScale;
        float mChromaticAberration[4];
    };

    // Opens the first headset; null when there is none.
    using Finder = std::unique_ptr<OculusDevice> (*)();

    virtual ~OculusDevice() = default;

    virtual Description getDescription() const = 0;
    // The tracked head orientation as a column-major rotation.
    virtual void getOrientation(float matrix[16]) const = 0;
    // The rendering viewport, which the answers below depend on.
    virtual void setFullViewport(unsigned width, unsigned height) = 0;
    // How much larger than the viewport to render, so that the distorted
    // image still fills it.
    virtual float getDistortionScale() const = 0;
    // Vertical, in degrees.
    virtual float getFieldOfView() const = 0;
    // 0 left, 1 right.
    virtual EyeDistortion getEyeDistortion(int eye) const = 0;

    // The installed finder's device, else none.
    static std::unique_ptr<OculusDevice> openFirst();
    // For tests: null puts the product's back.
    static void setFinder(Finder finder);
};

} // namespace vesk
