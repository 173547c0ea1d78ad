#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/resource/TextureResource.h"

namespace cpr {
class Shader;
}

namespace vesk {

// The parameters of one direct light. The scene's light object owns it and
// keeps the world matrix current; the renderer reads it, and the direct-light
// pass of every material turns it into four uniforms.
class Light : public SmartReferenceObject
{
public:
    enum Type : int32_t { LIGHT_DIRECTIONAL = 0, LIGHT_SPOT = 1, LIGHT_POINT = 2 };

    // The four uniform handles of one shader, in the order of
    // sShaderParams; -1 where the shader lacks one.
    struct LightParams
    {
        int16_t positionParam = -1;
        int16_t colorParam = -1;
        int16_t attenuationParam = -1;
        int16_t sizeParam = -1;
    };
    static constexpr int sShaderParamCount = 4;
    // The names of the four, which every material's direct-light program
    // declares.
    static const char* const sShaderParams[sShaderParamCount];

    // Looks the names up; all -1 for no shader.
    static LightParams getShaderParams(cpr::Shader* shader);
    // The colour times the brightness, each channel within the brightness
    // bound: what every shader is given as the light's colour.
    void getShaderColor(float out[3]) const;
    // Sets the four uniforms of the current shader from this light.
    void setShaderParams(const LightParams& params) const;

    matrix mWorldMatrix;
    // Linear RGB, times the brightness.
    float mColor[3] = {1.0f, 1.0f, 1.0f};
    float mBrightness = 2.0f;
    float mSize = 0.0f;
    float mRadius = 50.0f;
    float mAttenuation = 0.5f;
    // Full opening angle in degrees, also the shadow projection's field of view.
    float mSpotAngle = 45.0f;
    float mSpotSharpness = 4.0f;
    float mSpotVignette = 1.0f;
    int32_t mType = LIGHT_POINT;
    bool mCastShadows = false;
    bool mContactRefinement = true;
    SmartReference<TextureResource> mGel;
    float mGelTiling = 1.0f;
};

} // namespace vesk
