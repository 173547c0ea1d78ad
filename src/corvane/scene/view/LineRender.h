#pragma once

#include <cstdint>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/core/vect.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/VertexLayout.h"

namespace vesk {

// Wide, textured lines: each segment is two triangles whose corners carry
// the line's direction and a signed half-width, and the line shader pushes
// them apart on screen. Used by the transform gizmo and the viewport guides;
// meshes are built once and drawn with a scale and an optional colour.
class LineRender
{
public:
    // One corner of a segment: 40 bytes in one vertex stream.
    struct Vertex
    {
        float position[3];
        float direction[3];
        float side;
        uint8_t color[4];
        float texCoord[2];
    };

    struct MeshDesc
    {
        // Two triangles for the segment from a to b: a, a', b', a, b', b,
        // where a primed corner lies on the other side.
        void addSegment(const Vertex& a, const Vertex& b);

        std::vector<Vertex> vertices;
    };

    class Mesh : public SmartReferenceObject
    {
    public:
        SmartReference<TextureResource> mTexture;
        cpr::VertexLayout mLayout;
        cpr::Buffer mBuffer;
        uint32_t mVertexCount = 0;
        bool mFadeBackSide = false;
    };

    // A segment's end at position; direction is the segment's unit
    // direction. addSegment sets the texture coordinates.
    static Vertex vertex(const vect& position, const vect& direction, float side, const uint8_t color[4]);
    // A line texture from a file, clamped along and across the line, so
    // that a line's ends and edges do not wrap round.
    static SmartReference<TextureResource> createTexture(const char* path);

    // The lines' program.
    static const ShaderProgramDesc sProgram;

    LineRender();

    // Null when the vertices cannot be uploaded; a null texture draws white.
    SmartReference<Mesh> createMesh(const MeshDesc& desc, SmartReference<TextureResource> texture,
                                    bool fadeBackSide);

    // Brackets drawing: blending of premultiplied colours, depth writes off,
    // the depth test as asked.
    void begin(bool depthTest) const;
    // rgb null draws each vertex's own colour.
    void drawMesh(const SmartReference<Mesh>& mesh, float scale, const float* rgb) const;
    void end() const;

private:
    ShaderProgram mProgram;
    cpr::BlendState mBlendState;
    cpr::DepthStencilState mDepthTestState;
    cpr::DepthStencilState mNoDepthState;
};

} // namespace vesk
