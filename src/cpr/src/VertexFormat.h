#pragma once

#include <cstdint>

namespace cpr {

// How one vertex attribute is stored; every format reaches the shader as
// floating point (integer formats as their values unless normalised).
enum VertexFormat : uint8_t {
    VERTEX_FORMAT_NONE,
    VERTEX_FORMAT_FLOAT1,
    VERTEX_FORMAT_FLOAT2,
    VERTEX_FORMAT_FLOAT3,
    VERTEX_FORMAT_FLOAT4,
    VERTEX_FORMAT_HALF2,
    VERTEX_FORMAT_HALF4,
    VERTEX_FORMAT_USHORT2N,
    VERTEX_FORMAT_USHORT4N,
    VERTEX_FORMAT_SHORT2,
    VERTEX_FORMAT_SHORT4,
    // Packed 10-10-10-2, unsigned normalised; needs Context::vertexFormat1010102.
    VERTEX_FORMAT_UINT1010102N,
    VERTEX_FORMAT_UBYTE4N,
    VERTEX_FORMAT_UBYTE4,
    VERTEX_FORMAT_COUNT
};

// Bytes of one attribute of each format.
inline constexpr uint8_t VertexAttribSizes[VERTEX_FORMAT_COUNT] = {0, 4, 8, 12, 16, 4, 8, 4, 8, 4, 8, 4, 4, 4};

} // namespace cpr
