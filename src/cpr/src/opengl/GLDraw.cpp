/*
 * Turns the device's draw requests into GL calls: clears, scissor and view rectangles, and draws
 * from the bound vertex array. setPrimitiveType and setIndexFormat map the engine's enums to GL
 * values once and keep them, so each later draw and drawIndexed reads the stored mode and index
 * type.
 */
#include "cpr/src/opengl/GLDraw.h"

#include <epoxy/gl.h>

#include "cpr/src/Rect.h"
#include "cpr/src/Render.h"
#include "cpr/src/VertexLayoutDesc.h"
#include "cpr/src/opengl/GLBlendState.h"
#include "cpr/src/opengl/GLCapability.h"

namespace cpr {

namespace {

static_assert(GLDraw::sTriangles == GL_TRIANGLES && GLDraw::sUnsignedShort == GL_UNSIGNED_SHORT,
              "the defaults are GL_TRIANGLES and GL_UNSIGNED_SHORT");

// Indexed by PrimitiveType, so the order must follow that enum's.
constexpr GLenum kPrimitives[PRIMITIVE_TYPE_COUNT] = {
    GL_TRIANGLES,
    GL_TRIANGLES_ADJACENCY,
    GL_TRIANGLE_STRIP,
    GL_TRIANGLE_STRIP_ADJACENCY,
    GL_LINES,
    GL_LINES_ADJACENCY,
    GL_LINE_STRIP,
    GL_LINE_STRIP_ADJACENCY,
    GL_POINTS,
};

// Entries 0 and 1 give 16-bit indices, entry 2 gives 32-bit.
constexpr GLenum kIndexTypes[INDEX_FORMAT_COUNT] = {GL_UNSIGNED_SHORT, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT};

} // namespace

void GLDraw::setClearColor(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
}

void GLDraw::clear(uint32_t flags, uint8_t writeMask, bool scissorEnable)
{
    const GLbitfield buffers = (flags & CLEAR_COLOR ? GL_COLOR_BUFFER_BIT : 0) |
        (flags & CLEAR_DEPTH ? GL_DEPTH_BUFFER_BIT : 0) | (flags & CLEAR_STENCIL ? GL_STENCIL_BUFFER_BIT : 0);
    // glClear honours the colour mask and the scissor test, so both are opened to the whole buffer
    // first and set back after.
    GLBlendState::issueColorMask(0xF);
    glDisable(GL_SCISSOR_TEST);
    glClear(buffers);
    GLBlendState::issueColorMask(writeMask);
    if (scissorEnable)
        glEnable(GL_SCISSOR_TEST);
}

void GLDraw::setScissorRect(const Rect& rect)
{
    glScissor(rect.x, rect.y, rect.width, rect.height);
}

void GLDraw::setViewRect(const Rect& rect)
{
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

void GLDraw::setPrimitiveType(PrimitiveType type)
{
    mPrimitive = kPrimitives[type];
    mType = type;
}

void GLDraw::setIndexFormat(uint8_t format)
{
    mIndexType = format < INDEX_FORMAT_COUNT ? kIndexTypes[format] : GL_UNSIGNED_SHORT;
}

void GLDraw::draw(uint32_t vertexCount, uint32_t firstVertex) const
{
    glDrawArrays(mPrimitive, GLint(firstVertex), GLsizei(vertexCount));
}

void GLDraw::drawIndexed(uint32_t indexCount, uint32_t firstIndex) const
{
    // The offset is in bytes into the index buffer: firstIndex 6 with 32-bit indices starts 24
    // bytes in.
    const uintptr_t indexBytes = mIndexType == GL_UNSIGNED_INT ? 4 : 2;
    glDrawElements(mPrimitive, GLsizei(indexCount), mIndexType,
                   reinterpret_cast<const void*>(uintptr_t(firstIndex) * indexBytes));
}

void GLDraw::finish()
{
    glFinish();
}

} // namespace cpr
