/*
 * Reports the stereo rendering parameters of a headset, or fixed standard values when none is
 * open. activate opens the first device once and points sState at the static sMemPool, even when
 * no device was found; deactivate drops the device and clears sState. Every query reaches the
 * device through openDevice, so each falls back to the standard values when the service is not
 * activated or the open failed. getStereoInfo fills the eye size, field of view, projection
 * offset, orientation and per-eye lens parameters, and getRenderResolution scales a viewport by
 * the device's distortion scale.
 */
#include "corvane/render/Oculus.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "corvane/platform/core/Log.h"
#include "corvane/render/OculusDevice.h"

namespace vesk {

namespace {

// A standard headset: what every query answers without one.
constexpr double sStandardDistortionScale = 1.7146;
constexpr float sStandardFov = 125.87f;
constexpr float sStandardProjectionOffset = 0.15197f;
constexpr float sStandardLensCenterX[2] = {0.575988f, 0.424012f};
constexpr float sStandardScaleX = 0.29161322f;
constexpr float sStandardWarp[4] = {1.0f, 0.22f, 0.24f, 0.0f};
constexpr float sStandardChromaticAberration[4] = {0.996f, -0.004f, 1.014f, 0.0f};
// In the order getDisplayRect hands them out: x, y, width, height.
constexpr int sStandardDisplay[4] = {0, 0, 1280, 800};

// The service's state; sState points at it while activated.
struct OculusState
{
    // Null when no headset was found.
    std::unique_ptr<OculusDevice> mDevice;
};

// sState is null before activate and after deactivate; this storage lives for the whole program.
OculusState sMemPool;
OculusState* sState = nullptr;

OculusDevice* openDevice()
{
    return sState ? sState->mDevice.get() : nullptr;
}

// A pixel count of a scaled size, truncated and kept within 32 bits.
uint32_t pixels(double value)
{
    // The negated test also sends NaN to 0, because NaN compares false with everything.
    if (!(value > 0.0))
        return 0;
    return value >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(value);
}

// The eye's aspect; an eye without area has none, and counts as square so
// that no parameter becomes infinite.
float eyeAspect(const OculusInfo& info)
{
    if (info.mEyeWidth == 0 || info.mEyeHeight == 0)
        return 1.0f;
    return float(info.mEyeWidth) / float(info.mEyeHeight);
}

void setPair(float* out, float a, float b)
{
    out[0] = a;
    out[1] = b;
}

void copyFour(float* out, const float* in)
{
    for (int i = 0; i < 4; ++i)
        out[i] = in[i];
}

void setIdentity(float* matrix)
{
    // The diagonal of a 4 x 4 matrix is at indices 0, 5, 10 and 15, each a multiple of 5.
    for (int i = 0; i < 16; ++i)
        matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void standardStereoInfo(OculusInfo& info, unsigned width, unsigned height)
{
    // Each eye gets half the width and the full height, both scaled: 1280 x 800 gives 1097 x 1371
    // (640 x 1.7146 = 1097.34 and 800 x 1.7146 = 1371.68, both truncated).
    info.mEyeWidth = pixels(width * sStandardDistortionScale * 0.5);
    info.mEyeHeight = pixels(height * sStandardDistortionScale);
    const float r = eyeAspect(info);
    info.mFov = sStandardFov;
    setPair(info.mProjectionOffset, sStandardProjectionOffset, -sStandardProjectionOffset);
    setIdentity(info.mOrientation);
    for (int eye = 0; eye < 2; ++eye) {
        OculusInfo::EyeParams& params = info.mEye[eye];
        setPair(params.LensCenter, sStandardLensCenterX[eye], 0.5f);
        setPair(params.ScreenCenter, 0.5f, 0.5f);
        setPair(params.Scale, sStandardScaleX, float(0.5 * r / sStandardDistortionScale));
        setPair(params.ScaleIn, 2.0f, 2.0f / r);
        copyFour(params.HmdWarpParam, sStandardWarp);
        copyFour(params.ChromAbParam, sStandardChromaticAberration);
    }
}

void deviceStereoInfo(OculusDevice& device, OculusInfo& info, unsigned width, unsigned height)
{
    // The outputs start at the unscaled size, which getRenderResolution keeps when no device is
    // open; it also sets the device's viewport before reading the scale.
    unsigned renderWidth = width, renderHeight = height;
    Oculus::getRenderResolution(width, height, renderWidth, renderHeight);
    info.mEyeWidth = renderWidth / 2;
    info.mEyeHeight = renderHeight;
    const float r = eyeAspect(info);
    info.mFov = device.getFieldOfView();

    // The projection centre moves from the eye's half of the screen towards
    // its lens.
    const OculusDevice::Description description = device.getDescription();
    const float h = description.mHScreenSize;
    // Equals 1 - 2 x separation / h. For example, h = 0.2 and a separation of 0.06 give 0.4. A
    // screen of no width gives 0 rather than a division by zero.
    const float g = h > 0.0f ? 4.0f * (0.25f * h - 0.5f * description.mLensSeparationDistance) / h : 0.0f;
    setPair(info.mProjectionOffset, g, -g);
    device.getOrientation(info.mOrientation);

    for (int eye = 0; eye < 2; ++eye) {
        const OculusDevice::EyeDistortion distortion = device.getEyeDistortion(eye);
        OculusInfo::EyeParams& params = info.mEye[eye];
        const float centerShift = 0.5f * distortion.mXCenterOffset;
        // The lens centre is mirrored between the eyes: an offset of 0.1 puts the left eye's at
        // 0.55 and the right eye's at 0.45.
        setPair(params.LensCenter, eye == 0 ? 0.5f + centerShift : 0.5f - centerShift, 0.5f);
        setPair(params.ScreenCenter, 0.5f, 0.5f);
        // Scale and ScaleIn multiply to 1 / mScale on both axes, because the aspect cancels out in
        // y.
        setPair(params.Scale, 0.5f / distortion.mScale, 0.5f / distortion.mScale * r);
        setPair(params.ScaleIn, 2.0f, 2.0f / r);
        copyFour(params.HmdWarpParam, distortion.mK);
        copyFour(params.ChromAbParam, distortion.mChromaticAberration);
    }
}

} // namespace

bool Oculus::activate()
{
    if (!sState) {
        // A second activate while sState is set skips this and only reports active().
        sMemPool.mDevice = OculusDevice::openFirst();
        // A failed open still sets sState below, so activate does not retry until deactivate
        // clears it.
        if (!sMemPool.mDevice)
            Log::error("Could not obtain Oculus Rift device! Is your headset connected properly?");
        sState = &sMemPool;
    }
    return active();
}

bool Oculus::active()
{
    return openDevice() != nullptr;
}

void Oculus::deactivate()
{
    if (!sState)
        return;
    sState->mDevice.reset();
    sState = nullptr;
}

void Oculus::getStereoInfo(OculusInfo& info, unsigned width, unsigned height)
{
    if (OculusDevice* device = openDevice())
        deviceStereoInfo(*device, info, width, height);
    else
        standardStereoInfo(info, width, height);
}

void Oculus::getRenderResolution(unsigned width, unsigned height, unsigned& outWidth, unsigned& outHeight)
{
    outWidth = width;
    outHeight = height;
    OculusDevice* device = openDevice();
    if (!device)
        return;
    device->setFullViewport(width, height);
    const double scale = device->getDistortionScale();
    // Rounded up, so a width of 1280 with a scale of 1.5 asks for 1920 pixels.
    outWidth = pixels(std::ceil(width * scale));
    outHeight = pixels(std::ceil(height * scale));
}

bool Oculus::getDisplayRect(int& x, int& y, unsigned& width, unsigned& height)
{
    if (OculusDevice* device = openDevice()) {
        const OculusDevice::Description description = device->getDescription();
        x = description.mDesktopX;
        y = description.mDesktopY;
        width = description.mHResolution;
        height = description.mVResolution;
        return true;
    }
    x = sStandardDisplay[0];
    y = sStandardDisplay[1];
    width = sStandardDisplay[2];
    height = sStandardDisplay[3];
    // False means the rectangle is the standard one, not a headset's.
    return false;
}

} // namespace vesk
