/*
 * Applies a raster state's groups of changed settings to GL, each group only when its bit is set
 * in changed.
 */
#include "cpr/src/opengl/GLRasterState.h"

#include <epoxy/gl.h>

#include "cpr/src/RasterState.h"
#include "cpr/src/opengl/GLCapability.h"

namespace cpr {

namespace {

constexpr GLenum kFillModes[FILL_MODE_COUNT] = {GL_LINE, GL_FILL};
constexpr GLenum kWindings[POLY_WINDING_COUNT] = {GL_CW, GL_CCW};

} // namespace

bool GLRasterState::onCreate(const RasterStateDesc& desc)
{
    // Only whether an offset exists is kept; the values are read from the description at each
    // apply.
    mPolygonOffset = desc.depthOffset != 0.0f || desc.depthSlopeOffset != 0.0f;
    return true;
}

void GLRasterState::onApply(uint32_t changed, const RasterStateDesc& desc, bool mirrored) const
{
    if (changed & RasterState::GROUP_OFFSET) {
        GLCapability::set(GL_POLYGON_OFFSET_FILL, mPolygonOffset);
        // glPolygonOffset takes the slope factor first, then the constant units.
        if (mPolygonOffset)
            glPolygonOffset(desc.depthSlopeOffset, desc.depthOffset);
    }
    if (changed & RasterState::GROUP_CULL)
        GLCapability::set(GL_CULL_FACE, desc.cullBackFaces);
    if (changed & RasterState::GROUP_SCISSOR)
        GLCapability::set(GL_SCISSOR_TEST, desc.scissorEnable);
    if (changed & RasterState::GROUP_MULTISAMPLE)
        GLCapability::set(GL_MULTISAMPLE, desc.multisampleEnable);
    if (changed & RasterState::GROUP_FILL_MODE)
        glPolygonMode(GL_FRONT_AND_BACK, kFillModes[desc.fillMode]);
    if (changed & RasterState::GROUP_POLY_WINDING)
        glFrontFace(kWindings[desc.polyWinding ^ uint8_t(mirrored)]);
}

} // namespace cpr
