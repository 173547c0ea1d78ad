#pragma once

#include <cstdint>

#include "cpr/src/PrimitiveType.h"

namespace cpr {

struct Rect;

// The device's drawing delegate: clears, rectangles, draws, and the
// primitive and index types of later draws.
class GLDraw
{
public:
    // GL_TRIANGLES and GL_UNSIGNED_SHORT until told otherwise (GL's values,
    // checked where GL is included).
    static constexpr uint32_t sTriangles = 0x0004;
    static constexpr uint32_t sUnsignedShort = 0x1403;

    static void setClearColor(float r, float g, float b, float a);
    // Clears the whole frame buffer on every colour channel (flags as
    // Render::clear), then restores the write mask and scissor switch in force.
    static void clear(uint32_t flags, uint8_t writeMask, bool scissorEnable);
    static void setScissorRect(const Rect& rect);
    static void setViewRect(const Rect& rect);

    void setPrimitiveType(PrimitiveType type);
    uint32_t getPrimitive() const { return mPrimitive; }
    PrimitiveType getType() const { return mType; }
    // The index type of an IndexFormat; INDEX_FORMAT_NONE keeps 16 bits.
    void setIndexFormat(uint8_t format);
    uint32_t getIndexType() const { return mIndexType; }

    // From vertex firstVertex of the bound vertex array (or from index
    // firstIndex of its index buffer).
    void draw(uint32_t vertexCount, uint32_t firstVertex) const;
    void drawIndexed(uint32_t indexCount, uint32_t firstIndex) const;
    // Returns when the driver has carried out every draw issued.
    static void finish();

private:
    uint32_t mPrimitive = sTriangles;
    PrimitiveType mType = PRIMITIVE_TRIANGLES;
    uint32_t mIndexType = sUnsignedShort;
};

} // namespace cpr
