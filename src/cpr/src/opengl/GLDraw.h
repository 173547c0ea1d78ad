#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "cpr/src/PrimitiveType.h"

namespace cpr {

struct Rect;

// The device's drawing delegate: clears, rectangles, draws, and the
// primitive and index types of later draws.
class GLDraw
{
public:
    static void setClearColor(float r, float g, float b, float a);
    // Clears the whole frame buffer on every colour channel (flags as
    // Render::clear), then restores the write mask and scissor switch in force.
    static void clear(uint32_t flags, uint8_t writeMask, bool scissorEnable);
    static void setScissorRect(const Rect& rect);
    static void setViewRect(const Rect& rect);

    void setPrimitiveType(PrimitiveType type);
    GLenum getPrimitive() const { return mPrimitive; }
    // The index type of an IndexFormat; INDEX_FORMAT_NONE keeps 16 bits.
    void setIndexFormat(uint8_t format);
    GLenum getIndexType() const { return mIndexType; }

    // From the start of the bound vertex array (and its index buffer).
    void draw(uint32_t vertexCount) const;
    void drawIndexed(uint32_t indexCount) const;

private:
    GLenum mPrimitive = GL_TRIANGLES;
    GLenum mIndexType = GL_UNSIGNED_SHORT;
};

} // namespace cpr
