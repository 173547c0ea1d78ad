#pragma once

#include <cstdint>

namespace vesk {

// The three counts a new mesh is made with.
struct MeshDesc
{
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t wireframeIndexCount = 0;
};

} // namespace vesk
