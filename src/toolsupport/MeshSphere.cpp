/*
 * Builds a UV sphere's vertices and 16-bit indices, uploads both to buffers and makes a vertex
 * layout for them against a shader's input signature; draw then selects that layout and draws
 * every index. The Vertex field order matches the six attributes added to the layout.
 */
#include "toolsupport/MeshSphere.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "corvane/platform/core/MathUtil.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// 33 rows of 65 vertices make 2145 vertices, within 16-bit index range, and 32 × 64 × 6 = 12288
// indices.
constexpr int sRings = 32;
constexpr int sSegments = 64;

struct Vertex
{
    float position[3];
    uint8_t color[4];
    uint32_t tangent;
    uint32_t bitangent;
    uint32_t normal;
    uint16_t texCoord[2];
};
// 12 position bytes plus five 4-byte fields.
static_assert(sizeof(Vertex) == 32, "the packed mesh vertex");

// Part of a unit vector packed as the mesh buffers do: (c / 2 + 1/2) x 1022
// in ten bits, x in the low bits.
uint32_t packUnit(float x, float y, float z)
{
    // Maps -1 to 0, 0 to 511 and 1 to 1022.
    const auto bits = [](float c) { return uint32_t((c * 0.5f + 0.5f) * 1022.0f); };
    return bits(x) | bits(y) << 10 | bits(z) << 20;
}

} // namespace

bool MeshSphere::make(cpr::Shader* signature)
{
    std::vector<Vertex> vertices;
    for (int ring = 0; ring <= sRings; ++ring) {
        const float v = float(ring) / sRings;
        const float polar = v * MathUtil::sPi;
        for (int segment = 0; segment <= sSegments; ++segment) {
            // Segments 0 and 64 share a position but carry u 0 and 1, so texture coordinates do
            // not wrap across the seam.
            const float u = float(segment) / sSegments;
            const float azimuth = u * 2.0f * MathUtil::sPi;
            // Ring 0 gives polar 0 and n = (0, -1, 0), the bottom pole, coloured pure red.
            const float n[3] = {std::sin(polar) * std::sin(azimuth), -std::cos(polar),
                                std::sin(polar) * std::cos(azimuth)};
            Vertex vertex = {};
            std::memcpy(vertex.position, n, sizeof(n));
            vertex.color[0] = uint8_t(std::lround((1.0f - v) * 255.0f));
            vertex.color[1] = 0;
            vertex.color[2] = uint8_t(std::lround(v * 255.0f));
            vertex.color[3] = 255;
            vertex.normal = packUnit(n[0], n[1], n[2]);
            // Along u, and the normal crossed with it.
            const float t[3] = {std::cos(azimuth), 0.0f, -std::sin(azimuth)};
            vertex.tangent = packUnit(t[0], t[1], t[2]);
            vertex.bitangent = packUnit(n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2],
                                        n[0] * t[1] - n[1] * t[0]);
            // Stored over the full 16-bit range, read back as 0 to 1 through USHORT2N.
            vertex.texCoord[0] = uint16_t(u * 65535.0f);
            vertex.texCoord[1] = uint16_t(v * 65535.0f);
            vertices.push_back(vertex);
        }
    }
    std::vector<uint16_t> indices;
    const int row = sSegments + 1;
    for (int ring = 0; ring < sRings; ++ring) {
        for (int segment = 0; segment < sSegments; ++segment) {
            const uint16_t a = uint16_t(ring * row + segment);
            // b is the same segment one ring up.
            const uint16_t b = uint16_t(a + row);
            // Counter-clockwise seen from outside.
            const uint16_t quad[6] = {a, uint16_t(a + 1), b, b, uint16_t(a + 1), uint16_t(b + 1)};
            indices.insert(indices.end(), quad, quad + 6);
        }
    }
    mIndexCount = uint32_t(indices.size());
    cpr::BufferDesc vertexDesc;
    vertexDesc.data = vertices.data();
    vertexDesc.size = uint32_t(vertices.size() * sizeof(Vertex));
    cpr::BufferDesc indexDesc;
    indexDesc.data = indices.data();
    indexDesc.size = uint32_t(indices.size() * sizeof(uint16_t));
    indexDesc.type = cpr::BUFFER_INDEX;
    cpr::VertexLayoutDesc layout;
    layout.add(0, cpr::VERTEX_FORMAT_FLOAT3, 0);
    layout.add(1, cpr::VERTEX_FORMAT_UBYTE4N, 0);
    layout.add(2, cpr::VERTEX_FORMAT_UINT1010102N, 0);
    layout.add(3, cpr::VERTEX_FORMAT_UINT1010102N, 0);
    layout.add(4, cpr::VERTEX_FORMAT_UINT1010102N, 0);
    layout.add(5, cpr::VERTEX_FORMAT_USHORT2N, 0);
    layout.indexFormat = cpr::INDEX_FORMAT_16;
    // Short-circuits, so a failed buffer stops the later creations.
    return mVertices.create(vertexDesc) && mIndices.create(indexDesc) &&
           mLayout.create(layout, signature, &mIndices, &mVertices);
}

void MeshSphere::draw()
{
    cpr::Render::setVertexLayout(&mLayout);
    cpr::Render::drawIndexed(mIndexCount);
}

} // namespace vesk
