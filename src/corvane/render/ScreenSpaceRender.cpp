/*
 * Runs the scene renderer's full-screen steps: the block summary of the linear depth, the
 * reflection mask blur, the gather and the additive composite of reflected colour, and ambient
 * occlusion. Each step first makes its target in the owner's backing current, then asks
 * beginFullScreen for its program, which gives null when the program did not build, and then
 * nothing is drawn. It then binds textures and uniforms by index into the program's name table and
 * draws one triangle that covers the target. The five programs are built once, in the constructor,
 * from sPrograms, and the vertex stream comes from SceneRender::createVertexStream.
 */
#include "corvane/render/ScreenSpaceRender.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/render/SceneRender.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// The one vertex shader that all five programs share; it passes the triangle's position and
// texture coordinate through.
const char* const sFullScreenVertex = "data/shader/mat/other/fullscreen.vert";

// Uniforms of each program, in lookup order.
enum ReduceParam { REDUCE_INPUT, REDUCE_BLOCK_SIZE, REDUCE_SAMPLE_SCALE_BIAS, REDUCE_PARAM_COUNT };
// Each enum value is the index that program->param() takes. It must therefore sit at the same
// position as its name in the table beside it, and the COUNT value must equal the table's length.
constexpr const char* sReduceParams[] = {"tInput", "uBlockSize", "uSampleScaleBias"};
// The mask blur's and the composite's: both filter a source by the depth.
enum FilterParam { FILTER_SOURCE, FILTER_DEPTH, FILTER_SOURCE_SIZE, FILTER_PARAM_COUNT };
constexpr const char* sFilterParams[] = {"tBlurSource", "tDepthSource", "uSourceSize"};
enum GatherParam { GATHER_COORD, GATHER_MASK, GATHER_SCREEN_COLOR, GATHER_PARAM_COUNT };
constexpr const char* sGatherParams[] = {"tReflectionCoord", "tReflectionMask", "tScreenColor"};
enum OcclusionParam {
    OCCLUSION_DEPTH,
    OCCLUSION_NORMAL,
    OCCLUSION_NOISE,
    OCCLUSION_KERNEL,
    OCCLUSION_UNPROJECT,
    OCCLUSION_NOISE_SCALE_BIAS,
    OCCLUSION_STRENGTH,
    OCCLUSION_PARAM_COUNT
};
constexpr const char* sOcclusionParams[] = {"tDepth",     "tNormal",         "tNoise",    "uKernel",
                                            "uUnproject", "uNoiseScaleBias", "uStrength"};

// The depth summary tells background from surfaces by the prepass's clear
// value.
ShaderResourceDesc depthReduceVariant()
{
    // Only the background define is added, so the reduce shader compares depths against the same
    // sBackgroundDepth value that the prepass clears to.
    ShaderResourceDesc desc;
    desc.defines.push_back(SceneRender::backgroundDepthDefine());
    return desc;
}

// The kernel's array is as long as the taps set.
ShaderResourceDesc occlusionVariant()
{
    ShaderResourceDesc desc;
    // With sOcclusionTaps at 16, this defines SAMPLE_COUNT as "16". The shader's kernel array then
    // matches the 16 vec4s that renderOcclusion uploads.
    desc.defines.emplace_back("SAMPLE_COUNT", std::to_string(ScreenSpaceRender::sOcclusionTaps).c_str());
    return desc;
}

// Position (x, y, z) and texture coordinate (u, v) of a triangle that
// covers the screen.
const float sFullScreenVertices[] = {
    -1.0f, -1.0f, 0.5f, 0.0f, 0.0f, 3.0f, -1.0f, 0.5f, 2.0f, 0.0f, -1.0f, 3.0f, 0.5f, 0.0f, 2.0f,
};
// The vertices are (-1,-1), (3,-1) and (-1,3), with texture coordinates running from 0 to 2.
// Clipped to the screen's [-1,1] square, this leaves coordinates 0 to 1 over exactly the visible
// area.
constexpr uint32_t sFullScreenVertexCount = 3;
// Attribute 0 is the float3 position and attribute 1 the float2 texture coordinate, which together
// make the five floats of each vertex.
const uint8_t sFullScreenFormats[] = {cpr::VERTEX_FORMAT_FLOAT3, cpr::VERTEX_FORMAT_FLOAT2};

// The occlusion kernel's spiral turns twice over its taps: 720 degrees.
constexpr float sOcclusionSpiral = 720.0f * MathUtil::sDegreesToRadians;

// One texel of the reduced depth summarises a block of the linear depth:
// the view's size over the reduced size, at least a pixel, so a view
// smaller than the target still summarises real pixels. The sample offsets
// step one pixel from the block's first, floor(size / 2) before its centre.
void depthReduceParams(const cpr::Texture& depth, float blockSize[2], float scaleBias[4])
{
    const unsigned size[2] = {depth.getDesc().width, depth.getDesc().height};
    for (int axis = 0; axis < 2; ++axis) {
        // The division is integer division. Take a reduced size of 100 for example: a 1000-pixel
        // width gives blocks of 10, and a 50-pixel width gives 0, which max raises to 1.
        const unsigned block = std::max(1u, size[axis] / FrameBacking::sReducedDepthSize);
        blockSize[axis] = float(block);
        scaleBias[axis] = 1.0f / float(size[axis]);
        // block / 2 is also integer division. A block of 10 over 1000 pixels gives a scale of
        // 0.001 and a bias of -5/1000 = -0.005, so the first sample lands five pixels before the
        // texel's centre.
        scaleBias[2 + axis] = -float(block / 2) / float(size[axis]);
    }
}

// One pixel of a texture in texture coordinates.
void pixelSize(const cpr::Texture& texture, float out[2])
{
    out[0] = 1.0f / float(texture.getDesc().width);
    out[1] = 1.0f / float(texture.getDesc().height);
}

} // namespace

// The entries are indexed by the Program enum, because mPrograms[i] is built from sPrograms[i] and
// each step looks its program up by enum value. Their order must follow the enum.
const ShaderProgramDesc ScreenSpaceRender::sPrograms[PROGRAM_COUNT] = {
    ShaderProgramDesc::make<REDUCE_PARAM_COUNT>(sFullScreenVertex, "data/shader/mat/other/depthReduce.frag",
                                                sReduceParams, depthReduceVariant),
    ShaderProgramDesc::make<FILTER_PARAM_COUNT>(sFullScreenVertex, "data/shader/mat/other/reflectionMaskBlur.frag",
                                                sFilterParams),
    ShaderProgramDesc::make<GATHER_PARAM_COUNT>(sFullScreenVertex, "data/shader/mat/other/reflectionGather.frag",
                                                sGatherParams),
    ShaderProgramDesc::make<FILTER_PARAM_COUNT>(sFullScreenVertex,
                                                "data/shader/mat/other/reflectionComposite.frag", sFilterParams),
    ShaderProgramDesc::make<OCCLUSION_PARAM_COUNT>(sFullScreenVertex, "data/shader/mat/other/occlusion.frag",
                                                   sOcclusionParams, occlusionVariant),
};

ScreenSpaceRender::ScreenSpaceRender(const SceneRender& owner) : mOwner(owner)
{
    // A build that fails leaves that program invalid. The other programs still work, and each step
    // checks its own program when it draws.
    for (int program = 0; program < PROGRAM_COUNT; ++program)
        mPrograms[program].build(sPrograms[program]);
    createVertexStream();
}

void ScreenSpaceRender::createVertexStream()
{
    SceneRender::createVertexStream(sFullScreenVertices, sizeof(sFullScreenVertices), sFullScreenFormats, mPrograms,
                                    PROGRAM_COUNT, mBuffer, mLayout, mWait);
}

void ScreenSpaceRender::reduceDepth() const
{
    const FrameBacking& backing = mOwner.mBacking;
    // The target becomes current before the program check. If the program is missing, the reduced
    // depth frame buffer stays current but nothing is drawn into it.
    cpr::Render::setFrameBuffer(&backing.mReducedDepthFrameBuffer);
    const ShaderProgram* program = beginFullScreen(PROGRAM_DEPTH_REDUCE);
    if (!program)
        return;
    float blockSize[2], scaleBias[4];
    depthReduceParams(backing.mLinearDepthTexture, blockSize, scaleBias);
    cpr::Render::setParamTex(program->param(REDUCE_INPUT), &backing.mLinearDepthTexture);
    cpr::Render::setParam2f(program->param(REDUCE_BLOCK_SIZE), blockSize);
    cpr::Render::setParam4f(program->param(REDUCE_SAMPLE_SCALE_BIAS), scaleBias);
    drawFullScreen();
}

bool ScreenSpaceRender::blurReflectionMask() const
{
    const FrameBacking& backing = mOwner.mBacking;
    // The blur writes to its own frame buffer and reads the raw mask together with the linear
    // depth. The depth is there so that the filter can respect depth edges.
    cpr::Render::setFrameBuffer(&backing.mReflectionBlurFrameBuffer);
    const ShaderProgram* program = beginFullScreen(PROGRAM_REFLECTION_MASK_BLUR);
    if (!program)
        return false;
    float sourceSize[2];
    // The sampling step is one texel of the mask itself, whatever the size of the blur target.
    pixelSize(backing.mReflectionMaskTexture, sourceSize);
    cpr::Render::setParamTex(program->param(FILTER_SOURCE), &backing.mReflectionMaskTexture);
    cpr::Render::setParamTex(program->param(FILTER_DEPTH), &backing.mLinearDepthTexture);
    cpr::Render::setParam2f(program->param(FILTER_SOURCE_SIZE), sourceSize);
    drawFullScreen();
    return true;
}

bool ScreenSpaceRender::gatherReflections() const
{
    const FrameBacking& backing = mOwner.mBacking;
    // The gather reads the lit scene colour at the reflection coordinates. It must therefore write
    // somewhere other than the scene frame buffer, which is where addGatheredReflections later
    // adds the result.
    cpr::Render::setFrameBuffer(&backing.mReflectionGatherFrameBuffer);
    const ShaderProgram* program = beginFullScreen(PROGRAM_REFLECTION_GATHER);
    if (!program)
        return false;
    cpr::Render::setParamTex(program->param(GATHER_COORD), &backing.mReflectionCoordTexture);
    cpr::Render::setParamTex(program->param(GATHER_MASK), &backing.mReflectionMaskTexture);
    cpr::Render::setParamTex(program->param(GATHER_SCREEN_COLOR), &backing.mSceneColorTexture);
    drawFullScreen();
    return true;
}

void ScreenSpaceRender::addGatheredReflections() const
{
    const FrameBacking& backing = mOwner.mBacking;
    cpr::Render::setFrameBuffer(&backing.mSceneFrameBuffer);
    const ShaderProgram* program = beginFullScreen(PROGRAM_REFLECTION_COMPOSITE);
    if (!program)
        return;
    float sourceSize[2];
    // The step size is one texel of the gather target, which may differ from the scene's size.
    pixelSize(backing.mReflectionGatherTexture, sourceSize);
    cpr::Render::setParamTex(program->param(FILTER_DEPTH), &backing.mLinearDepthTexture);
    cpr::Render::setParamTex(program->param(FILTER_SOURCE), &backing.mReflectionGatherTexture);
    cpr::Render::setParam2f(program->param(FILTER_SOURCE_SIZE), sourceSize);
    // Additive blend and no depth test mean every pixel of the gathered colour adds onto the scene
    // colour, whatever lies in front. The two states are popped in reverse order, which leaves the
    // owner's stacks as they were.
    cpr::Render::pushBlendState(&mOwner.getBlendState(SceneRender::BLEND_ADDITIVE));
    cpr::Render::pushDepthStencilState(&mOwner.getDepthState(SceneRender::DEPTH_OFF));
    drawFullScreen();
    cpr::Render::popDepthStencilState();
    cpr::Render::popBlendState();
}

bool ScreenSpaceRender::renderOcclusion(const SceneRenderOptions& options) const
{
    const FrameBacking& backing = mOwner.mBacking;
    cpr::Render::setFrameBuffer(&backing.mScreenMaskFrameBuffer);
    const ShaderProgram* program = beginFullScreen(PROGRAM_OCCLUSION);
    if (!program)
        return false;
    cpr::Render::setParamTex(program->param(OCCLUSION_DEPTH), &backing.mLinearDepthTexture);
    cpr::Render::setParamTex(program->param(OCCLUSION_NORMAL), &backing.mNormalTexture);
    // The noise texture may be null. The tiled-noise parameters below then assume a 1 by 1
    // texture.
    const cpr::Texture* noise = mOwner.getNoiseTexture();
    cpr::Render::setParamTex(program->param(OCCLUSION_NOISE), noise);

    // Texture coordinates to view xy per unit of view z, from the jittered
    // projection; a target stored upside down counts y from the top.
    const float* p = cpr::Mat::getProjection();
    const bool flip = cpr::Render::getContext()->renderTargetFlipY;
    // With texture coordinate u, ndc x is 2u - 1, and ndc x = (p[0] x + p[8] z) / -z. That gives x
    // / z = u * unproject[0] + unproject[2], and y follows from v in the same way. A flipped
    // target has ndc y = 1 - 2v, which changes the signs in the y terms.
    const float unproject[4] = {-2.0f / p[0], (flip ? 2.0f : -2.0f) / p[5], (1.0f - p[8]) / p[0],
                                ((flip ? -1.0f : 1.0f) - p[9]) / p[5]};
    cpr::Render::setParam4f(program->param(OCCLUSION_UNPROJECT), unproject);

    float noiseScaleBias[4];
    options.mView.computeTiledNoise(noise ? noise->getDesc().width : 1u, noise ? noise->getDesc().height : 1u,
                                    noiseScaleBias);
    cpr::Render::setParam4f(program->param(OCCLUSION_NOISE_SCALE_BIAS), noiseScaleBias);
    cpr::Render::setParam1f(program->param(OCCLUSION_STRENGTH), options.mOcclusionStrength);

    // Only x and y of each tap are set; z and w stay zero from the initialiser.
    float kernel[sOcclusionTaps * 4] = {};
    for (int tap = 0; tap < sOcclusionTaps; ++tap) {
        // Each tap turns by 720 / 16 = 45 degrees and grows in radius by size / 16. Tap 0 sits at
        // (size / 16, 0). Tap 15 sits at 675 degrees, which is -45 degrees, at the full size.
        const float angle = float(tap) * sOcclusionSpiral / float(sOcclusionTaps);
        const float radius = options.mOcclusionSize * float(tap + 1) / float(sOcclusionTaps);
        kernel[tap * 4] = radius * std::cos(angle);
        kernel[tap * 4 + 1] = radius * std::sin(angle);
    }
    // The kernel goes up as sOcclusionTaps vec4 values in one array uniform.
    cpr::Render::setParam4f(program->param(OCCLUSION_KERNEL), kernel, sOcclusionTaps);
    drawFullScreen();
    return true;
}

const ShaderProgram* ScreenSpaceRender::beginFullScreen(Program program) const
{
    // Nothing is bound when the program is invalid, so a caller that gets null must not set any
    // parameters.
    if (!mPrograms[program].valid())
        return nullptr;
    mPrograms[program].bind();
    return &mPrograms[program];
}

void ScreenSpaceRender::drawFullScreen() const
{
    // The layout is set at each draw because the passes in between bind other layouts.
    cpr::Render::setVertexLayout(&mLayout);
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    cpr::Render::draw(sFullScreenVertexCount);
}

} // namespace vesk
