#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "cpr/src/PrimitiveType.h"

namespace cpr {

struct Rect;

// The device's drawing delegate: clears, rectangles, and the primitive type
// of later draws.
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

private:
    GLenum mPrimitive = GL_TRIANGLES;
};

} // namespace cpr
