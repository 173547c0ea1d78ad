#include "corvane/material/frame/Light.h"

#include "corvane/material/frame/BrightnessBound.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

const char* const Light::sShaderParams[sShaderParamCount] = {"uDirectLightPosition", "uDirectLightColor",
                                                             "uDirectLightAttenuation", "uDirectLightSize"};

Light::LightParams Light::getShaderParams(cpr::Shader* shader)
{
    int16_t handles[sShaderParamCount] = {-1, -1, -1, -1};
    if (shader)
        shader->getParameters(sShaderParams, handles, sShaderParamCount);
    return {handles[0], handles[1], handles[2], handles[3]};
}

void Light::getShaderColor(float out[3]) const
{
    for (int c = 0; c < 3; ++c)
        out[c] = BrightnessBound::scale(mColor[c], mBrightness);
}

void Light::setShaderParams(const LightParams& params) const
{
    // A directional light shines along its Z axis (w 0); the others sit at
    // their origin (w 1).
    const unsigned column = mType == LIGHT_DIRECTIONAL ? 2 : 3;
    float color[3];
    getShaderColor(color);
    // A radius of 0 gives an infinite reach term, as the shaders expect.
    const float attenuation[3] = {-2.0f * mAttenuation, 2.0f * mAttenuation - 1.0f, 1.0f / mRadius};
    cpr::Render::setParam4f(params.positionParam, &mWorldMatrix.m[4 * column]);
    cpr::Render::setParam3f(params.colorParam, color);
    cpr::Render::setParam3f(params.attenuationParam, attenuation);
    cpr::Render::setParam1f(params.sizeParam, 0.5f * mSize);
}

} // namespace vesk
