/*
 * Turns blend state descriptions into GL calls, issuing only the groups whose bits are set in
 * changed. Factors and operations map through tables indexed by the description's enum values.
 */
#include "cpr/src/opengl/GLBlendState.h"

#include <epoxy/gl.h>

#include "cpr/src/BlendState.h"
#include "cpr/src/opengl/GLCapability.h"

namespace cpr {

namespace {

// The table is indexed by the description's factor values, so its entries must follow that enum's
// order.
constexpr GLenum kFactors[BLEND_FACTOR_COUNT] = {
    GL_ZERO,
    GL_ONE,
    GL_SRC_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_SRC_ALPHA_SATURATE,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_CONSTANT_COLOR,
    GL_ONE_MINUS_CONSTANT_COLOR,
    GL_CONSTANT_ALPHA,
    GL_ONE_MINUS_CONSTANT_ALPHA,
};

constexpr GLenum kOps[BLEND_OP_COUNT] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};

GLboolean channel(uint8_t writeMask, int bit)
{
    // Bit 0 is red through bit 3 alpha, in glColorMask's argument order; a mask of 0x5 writes red
    // and blue only.
    return (writeMask >> bit) & 1 ? GL_TRUE : GL_FALSE;
}

} // namespace

void GLBlendState::onApply(uint32_t changed, const BlendStateDesc& desc) const
{
    if (changed & BlendState::GROUP_ENABLE)
        GLCapability::set(GL_BLEND, desc.blendEnable);
    if (changed & BlendState::GROUP_FUNC)
        glBlendFuncSeparate(kFactors[desc.srcColor], kFactors[desc.dstColor], kFactors[desc.srcAlpha],
                            kFactors[desc.dstAlpha]);
    // The colour and alpha equations are set in one call, so a change to either one reissues both.
    if (changed & BlendState::GROUP_EQUATION)
        glBlendEquationSeparate(kOps[desc.blendOpColor], kOps[desc.blendOpAlpha]);
    if (changed & BlendState::GROUP_WRITE_MASK)
        issueColorMask(desc.writeMask);
    if (changed & BlendState::GROUP_ALPHA_TO_COVERAGE)
        GLCapability::set(GL_SAMPLE_ALPHA_TO_COVERAGE, desc.alphaToCoverage);
}

void GLBlendState::issueColorMask(uint8_t writeMask)
{
    glColorMask(channel(writeMask, 0), channel(writeMask, 1), channel(writeMask, 2), channel(writeMask, 3));
}

void GLBlendState::onSetBlendColor(const float color[4])
{
    glBlendColor(color[0], color[1], color[2], color[3]);
}

} // namespace cpr
