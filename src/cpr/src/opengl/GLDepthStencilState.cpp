/*
 * Applies depth-stencil descriptions to GL, issuing only the groups flagged in changed. The
 * stencil reference is not part of the description; it lives in sCurrentStencilRef, which all
 * states share, so reissuing the stencil functions for any state keeps the last reference that was
 * set.
 */
#include "cpr/src/opengl/GLDepthStencilState.h"

#include <epoxy/gl.h>

#include "cpr/src/ConstInit.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/opengl/GLCapability.h"

namespace cpr {

namespace {

constexpr GLenum kCompareFuncs[COMPARE_FUNC_COUNT] = {GL_NEVER,  GL_LESS,     GL_LEQUAL, GL_GREATER,
                                                      GL_GEQUAL, GL_EQUAL,    GL_NOTEQUAL, GL_ALWAYS};
constexpr GLenum kStencilOps[STENCIL_OP_COUNT] = {GL_KEEP,      GL_ZERO,      GL_REPLACE, GL_INCR_WRAP,
                                                  GL_INCR,      GL_DECR_WRAP, GL_DECR,    GL_INVERT};
// Stencil ops and functions are set per face, front then back, each taken by face index from the
// description's arrays.
constexpr GLenum kFaces[2] = {GL_FRONT, GL_BACK};

} // namespace

CPR_CONSTINIT uint32_t GLDepthStencilState::sCurrentStencilRef = 0;

void GLDepthStencilState::onApply(uint64_t changed, const DepthStencilStateDesc& desc) const
{
    if (changed & DepthStencilState::GROUP_DEPTH_TEST)
        GLCapability::set(GL_DEPTH_TEST, desc.depthTest);
    if (changed & DepthStencilState::GROUP_DEPTH_WRITE)
        glDepthMask(desc.depthWrite ? GL_TRUE : GL_FALSE);
    if (changed & DepthStencilState::GROUP_DEPTH_FUNC)
        glDepthFunc(kCompareFuncs[desc.depthTestFunc]);
    if (changed & DepthStencilState::GROUP_STENCIL_ENABLE)
        GLCapability::set(GL_STENCIL_TEST, desc.stencilEnable);
    if (changed & DepthStencilState::GROUP_STENCIL_OPS) {
        for (int face = 0; face < 2; ++face)
            glStencilOpSeparate(kFaces[face], kStencilOps[desc.stencilFailOp[face]],
                                kStencilOps[desc.stencilDepthFailOp[face]], kStencilOps[desc.stencilPassOp[face]]);
    }
    if (changed & DepthStencilState::GROUP_STENCIL_FUNC)
        issueStencilFuncs(desc);
    if (changed & DepthStencilState::GROUP_STENCIL_WRITE_MASK)
        glStencilMask(desc.stencilWriteMask);
}

void GLDepthStencilState::onSetStencilRef(uint32_t reference, const DepthStencilStateDesc& desc)
{
    // The reference is stored before the functions are issued, so later stencil function changes
    // from onApply reuse it.
    sCurrentStencilRef = reference;
    issueStencilFuncs(desc);
}

void GLDepthStencilState::issueStencilFuncs(const DepthStencilStateDesc& desc)
{
    // Both faces share the one reference and read mask; only the compare function differs by face.
    for (int face = 0; face < 2; ++face)
        glStencilFuncSeparate(kFaces[face], kCompareFuncs[desc.stencilFunc[face]], GLint(sCurrentStencilRef),
                              desc.stencilReadMask);
}

} // namespace cpr
