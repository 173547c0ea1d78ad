#pragma once

#include <cstdint>

#include "corvane/material/frame/Light.h"
#include "corvane/material/core/MaterialPass.h"
#include "corvane/platform/resource/ShaderResourceDesc.h"

namespace cpr {
class Shader;
class Texture;
}

namespace vesk {

struct SceneRenderState;

// What the reflection classes that trace and light alike hand their
// shaders: the light of a direct-light pass; the screen's depth and size
// with the projection of the reflection pass; in the image-light pass the
// sky's reflection cube, its brightness, the local reflection mask and how
// far reflections below the horizon fade. A pass whose light, frame backing
// or sky is missing sets none of them.
class ReflectionInputs
{
public:
    // Directions sampled per pixel for glossy image light.
    static constexpr int sImportanceSamples = 32;

    // The image-light names of one class in one slot.
    struct ImageNames
    {
        const char* cube;
        const char* horizonFade;
        const char* brightness;
    };

    // Appends a snippet of a reflection layer; the secondary slot compiles
    // it under SPECULAR_SECONDARY, after the sample-count define if any.
    static void addLayerSnippet(ShaderResourceDesc& desc, const char* name, const char* samplesDefine,
                                bool secondary);

    void link(MaterialPass pass, cpr::Shader* shader, const ImageNames& names);
    // The cube is the sky's, in the sampling the class uses (null when the
    // sky has no reflection cube: nothing is bound).
    void bind(MaterialPass pass, const SceneRenderState& state, const cpr::Texture* cube, float horizonFade) const;

private:
    Light::LightParams mLightParams;
    int16_t mScreenDepth = -1;
    int16_t mScreenDepthLow = -1;
    int16_t mRaytraceProjectionMatrix = -1;
    int16_t mScreenColorSize = -1;
    int16_t mCube = -1;
    int16_t mLocalReflectionMap = -1;
    int16_t mHorizonFade = -1;
    int16_t mBrightness = -1;
};

} // namespace vesk
