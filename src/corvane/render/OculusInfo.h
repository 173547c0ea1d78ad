#pragma once

#include <cstdint>

namespace vesk {

// How to render and distort the two eyes of a head-mounted display for one
// frame: the viewport fills it from Oculus and renders each eye with it, and
// the post renderer distorts each eye with the lens parameters.
struct OculusInfo
{
    // Named after the distortion shader's uniforms that receive them, all in
    // texture coordinates of one eye's image.
    struct EyeParams
    {
        float LensCenter[2];
        float ScreenCenter[2];
        float Scale[2];
        float ScaleIn[2];
        float HmdWarpParam[4];
        float ChromAbParam[4];
    };

    // Render size of one eye in pixels.
    uint32_t mEyeWidth;
    uint32_t mEyeHeight;
    // Vertical field of view in degrees.
    float mFov;
    // Horizontal projection-centre offset of the left and the right eye.
    float mProjectionOffset[2];
    // Head orientation as a column-major rotation.
    float mOrientation[16];
    // Left (0) and right (1).
    EyeParams mEye[2];
};

} // namespace vesk
