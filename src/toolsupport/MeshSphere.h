#pragma once

#include <cstdint>

#include "cpr/src/Buffer.h"
#include "cpr/src/Shader.h"
#include "cpr/src/VertexLayout.h"

namespace vesk {

// A UV sphere of radius 1 about the origin in the scene's packed mesh
// vertex layout (position, colour, tangent, bitangent, normal, texture
// coordinates), for drawing materials without a scene. Its vertex colours
// ramp from red at the bottom to blue at the top; u runs once round the
// equator, v from the bottom pole to the top.
class MeshSphere
{
public:
    // The buffers and a layout for the material's input signature.
    bool make(cpr::Shader* signature);
    // Makes its layout current and draws its triangles.
    void draw();

private:
    cpr::Buffer mVertices;
    cpr::Buffer mIndices;
    cpr::VertexLayout mLayout;
    uint32_t mIndexCount = 0;
};

} // namespace vesk
