#pragma once

#include "corvane/platform/core/View.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"

namespace vesk {

// The settings of one render. The document keeps the persistent part; each
// caller copies it, puts its camera view in and sets the per-render flags.
// Copied by value.
struct SceneRenderOptions
{
    View mView;
    // Applied to the whole scene after the view (turntable captures turn it).
    matrix mExtraWorldMatrix;
    // Linear RGB and alpha.
    vect mClearColor = vect(0.05818f, 0.06772f, 0.07805f, 1.0f);
    bool mDrawSky = true;
    // Of the medium the scene sits in.
    float mRefractiveIndex = 1.003f;
    bool mSelectionHighlight = false;
    bool mWireframe = false;
    // Linear RGB and opacity.
    vect mWireColor = vect(0.0041f, 0.002f, 0.043f, 0.33f);
    bool mOcclusion = false;
    float mOcclusionStrength = 1.5f;
    float mOcclusionSize = 0.04f;
    // Shadow maps of 4096 texels square instead of 1536.
    bool mHighResShadows = false;
    bool mLocalReflections = false;
    // Runs the depth and normal prepass even when nothing above needs it.
    bool mNeedsDepth = false;
};

} // namespace vesk
