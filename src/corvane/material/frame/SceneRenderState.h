#pragma once

#include "corvane/material/frame/SkyLight.h"
#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/SmartReference.h"

namespace cpr {
class Texture;
}

namespace vesk {

class Light;
struct FrameBackingTargets;
struct SceneRenderOptions;

// What the renderer hands every material bind, filled as the passes of one
// frame proceed. `SceneRenderState state{};` is the empty record the frame
// starts from; it holds a counted sky reference, so it is never memset.
// Materials read it only while binding and never keep it.
struct SceneRenderState
{
    const SceneRenderOptions* mOptions = nullptr;
    // Set just before the image-light pass; that pass is not drawn without it.
    SmartReference<SkyLight> mSkyLight;
    // The light of the current direct-light pass; null outside those passes.
    const Light* mLight = nullptr;
    // Read by the reflection pass.
    const FrameBackingTargets* mFrameBacking = nullptr;
    // The gathered local reflections, white when they are off.
    const cpr::Texture* mReflectionTexture = nullptr;
    // Ambient occlusion in the image-light pass, the light's shadow mask in
    // its direct-light pass; white when either is off.
    const cpr::Texture* mMaskTexture = nullptr;
    const cpr::Texture* mNoiseTexture = nullptr;
    bool mPrepassDone = false;
    // RGBA of the wireframe being drawn.
    float mWireColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mRefractiveIndex = 0.0f;
    // The local bounds of the mesh being bound.
    AxisBounds mObjectBounds;
    // How the mesh's tangents were made: -1 the file's own, 0 built in,
    // 1 MikkTSpace, 2 Maya, 3 3ds Max.
    int mTangentMethod = 0;
};

} // namespace vesk
