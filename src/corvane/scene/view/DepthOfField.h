#pragma once

#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A camera's depth-of-field settings, owned by value and copied into
// captures; the post renderer turns them into blur.
class DepthOfField
{
public:
    // The defaults, with the default aperture loaded when it can be.
    DepthOfField();

    // Loads the aperture image (null: the default circle), cached by path.
    // False, with nothing changed, when it cannot be read.
    bool importAperture(const char* path);

    bool mEnabled = false;
    // Distance of the sharp plane in front of the camera, along the view axis.
    float mFocusDistance = 10.0f;
    float mNearBlur = 16.0f;
    float mFarBlur = 16.0f;
    float mMaxBokehSize = 1.5f;
    // Degrees.
    float mApertureRotation = 0.0f;
    // Swirl vignette, 0 to 1.
    float mSwirl = 0.0f;
    // The bokeh sprite, and the path it came from (a custom one keeps the
    // absolute path the file panel gave).
    SmartReference<TextureResource> mAperture;
    std::string mAperturePath;
};

} // namespace vesk
