#pragma once

#include <cstdint>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/core/vect.h"
#include "corvane/platform/resource/RoomWait.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/platform/resource/TextureFile.h"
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
        explicit Mesh(const char* texturePath);

        TextureFile mTexture;
        cpr::VertexLayout mLayout;
        cpr::Buffer mBuffer;
        uint32_t mVertexCount = 0;
        bool mFadeBackSide = false;
        // The vertices while the device refuses their buffer (memory): it
        // is asked for again at a draw once there is room, so that a gizmo
        // or guide made short of memory is not missing for good.
        std::vector<Vertex> mWaiting;
        RoomWait mWait;
    };

    // A segment's end at position; direction is the segment's unit
    // direction. addSegment sets the texture coordinates.
    static Vertex vertex(const vect& position, const vect& direction, float side, const uint8_t color[4]);
    // The lines' program.
    static const ShaderProgramDesc sProgram;

    LineRender();

    // Null without the program or vertices. The texture is read from the
    // file at texturePath, clamped along and across the line, so that a
    // line's ends and edges do not wrap round; white for a null path or a
    // file that does not read.
    SmartReference<Mesh> createMesh(const MeshDesc& desc, const char* texturePath, bool fadeBackSide);

    // Brackets drawing: blending of premultiplied colours, depth writes off,
    // the depth test as asked.
    void begin(bool depthTest) const;
    // rgb null draws each vertex's own colour; strength below 1 draws the
    // mesh that much fainter.
    void drawMesh(const SmartReference<Mesh>& mesh, float scale, const float* rgb, float strength = 1.0f) const;
    void end() const;

private:
    // Makes the mesh's buffer and layout from its waiting vertices.
    bool upload(Mesh& mesh) const;

    ShaderProgram mProgram;
    cpr::BlendState mBlendState;
    cpr::DepthStencilState mDepthTestState;
    cpr::DepthStencilState mNoDepthState;
    TextureFile mWhite;
};

} // namespace vesk
