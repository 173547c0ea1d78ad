#pragma once

#include <string>

#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/scene/objects/SceneObject.h"
#include "corvane/scene/view/WatermarkRenderOptions.h"

namespace vesk {

// The root of every scene: the settings that belong to the document rather
// than to an object. The render, capture and animation panels bind their
// widgets straight to these members.
class DocumentSceneObject final : public SceneObject
{
public:
    static constexpr uint32_t sType = fourCC("DOCO");

    enum StereoMode : int32_t
    {
        STEREO_NONE = 0,
        STEREO_RED_CYAN = 1,
        STEREO_CROSS_EYED = 2,
        STEREO_HMD = 3,
    };

    // What a captured turntable turns.
    enum TurntableMode : int32_t
    {
        TURNTABLE_SCENE = 0,
        TURNTABLE_CAMERA = 1,
        TURNTABLE_SKY = 2,
    };

    // The viewport's render resolution against its size in pixels.
    enum ResolutionMode : int32_t
    {
        RESOLUTION_HALF = 0,
        RESOLUTION_FULL = 1,
        RESOLUTION_DOUBLE = 2,
    };

    using SceneObject::SceneObject;

    uint32_t getType() const override { return sType; }
    bool write(Serializer& out) const override;
    void read(Serializer& in) override;

    // The stored settings as "label value" lines, in the order of the
    // file, for bug reports.
    std::string settingsText() const;

    // Only the persistent part is stored: the view, the extra world matrix,
    // the sky, highlight and depth switches are per render.
    SceneRenderOptions mRenderOptions;
    WatermarkRenderOptions mWatermark;
    uint32_t mCaptureWidth = 1920;
    uint32_t mCaptureHeight = 1080;
    // Index n renders (n + 1) x (n + 1) samples per pixel.
    uint32_t mCaptureSampling = 3;
    int32_t mCaptureFormat = 1;
    bool mCaptureTransparency = false;
    int32_t mTurntableMode = TURNTABLE_SCENE;
    int32_t mTurntableFrameRate = 30;
    float mTurntableDuration = 1.0f;
    bool mTurntableClockwise = true;
    // Degrees per second for the scene, the camera and the sky.
    float mTurntableRates[3] = {0.0f, 0.0f, 0.0f};
    int32_t mStereoMode = STEREO_NONE;
    float mEyeSeparation = 0.1f;
    bool mSwapEyes = false;
    int32_t mAntiAliasing = 1;
    int32_t mResolutionMode = RESOLUTION_FULL;
    bool mRetina = false;
    // 0, or an id that names no camera, means the main camera.
    uint64_t mViewportCamera = 0;
};

} // namespace vesk
