/*
 * Gathers the shader inputs that the reflection subroutines share. addLayerSnippet adds a layer's
 * snippet and its defines, link records parameter handles for the pass, and bind fills those
 * handles from the scene render state. The image-light parameter names come from the caller, so
 * each class and slot links the same inputs under its own names. link must run for a pass before
 * bind, because otherwise every handle is still -1.
 */
#include "corvane/material/subroutines/ReflectionInputs.h"

#include <string>

#include "corvane/material/frame/BrightnessBound.h"
#include "corvane/material/frame/FrameBackingTargets.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"
#include "cpr/src/Texture.h"

namespace vesk {

void ReflectionInputs::addLayerSnippet(ShaderResourceDesc& desc, const char* name, const char* samplesDefine,
                                       bool secondary)
{
    desc.subroutines.emplace_back(name);
    // The reference is taken right after emplace_back, before anything else can grow the vector
    // and move the entry.
    ShaderResourceDesc::Subroutine& entry = desc.subroutines.back();
    if (samplesDefine)
        entry.defines.emplace_back(samplesDefine, std::to_string(sImportanceSamples).c_str());
    if (secondary)
        entry.defines.emplace_back("SPECULAR_SECONDARY", "");
}

void ReflectionInputs::link(MaterialPass pass, cpr::Shader* shader, const ImageNames& names)
{
    if (pass == PASS_REFLECTION) {
        mScreenDepth = shader->getParameter("tScreenDepth");
        mScreenDepthLow = shader->getParameter("tScreenDepthLow");
        mRaytraceProjectionMatrix = shader->getParameter("uRaytraceProjectionMatrix");
        mScreenColorSize = shader->getParameter("uScreenColorSize");
    }
    if (pass == PASS_DIRECT_LIGHT)
        mLightParams = Light::getShaderParams(shader);
    if (pass == PASS_IMAGE_LIGHT) {
        mHorizonFade = shader->getParameter(names.horizonFade);
        mBrightness = shader->getParameter(names.brightness);
        mCube = shader->getParameter(names.cube);
        mLocalReflectionMap = shader->getParameter("tLocalReflectionMap");
    }
}

void ReflectionInputs::bind(MaterialPass pass, const SceneRenderState& state, const cpr::Texture* cube,
                            float horizonFade) const
{
    // Without frame backing, nothing in the reflection pass is set.
    if (pass == PASS_REFLECTION && state.mFrameBacking) {
        const FrameBackingTargets& targets = *state.mFrameBacking;
        cpr::Render::setParamTex(mScreenDepth, targets.mLinearDepthTexture);
        cpr::Render::setParamTex(mScreenDepthLow, targets.mReducedDepthTexture);
        cpr::Render::setParam44f(mRaytraceProjectionMatrix, cpr::Mat::getProjection());
        // The screen size is skipped when there is no scene colour target; the depth textures and
        // the projection are still set.
        if (const cpr::Texture* color = targets.mSceneColorTexture) {
            const float w = float(color->getDesc().width);
            const float h = float(color->getDesc().height);
            // For example, a 1920 by 1080 target sends {1920, 1080, 1/1920, 1/1080}: the size
            // followed by its reciprocals.
            const float size[4] = {w, h, 1.0f / w, 1.0f / h};
            cpr::Render::setParam4f(mScreenColorSize, size);
        }
    }
    if (pass == PASS_DIRECT_LIGHT && state.mLight)
        state.mLight->setShaderParams(mLightParams);
    if (pass == PASS_IMAGE_LIGHT && state.mSkyLight) {
        cpr::Render::setParamTex(mCube, cube);
        cpr::Render::setParamTex(mLocalReflectionMap, state.mReflectionTexture);
        cpr::Render::setParam1f(mHorizonFade, horizonFade);
        // The brightness goes through BrightnessBound::clamp before it is sent, unlike
        // horizonFade, which is sent as given.
        cpr::Render::setParam1f(mBrightness, BrightnessBound::clamp(state.mSkyLight->mBrightness));
    }
}

} // namespace vesk
