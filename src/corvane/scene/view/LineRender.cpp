/*
 * Draws the wide lines declared in the header. The constructor builds the line program, the blend
 * state and both depth states once. createMesh copies a MeshDesc's vertices into a Mesh and asks
 * upload for its buffer and layout. Vertices the device refuses stay waiting, and drawMesh asks
 * again. Drawing is begin, then any number of drawMesh calls, then end, which pops the two states
 * begin pushed.
 */
#include "corvane/scene/view/LineRender.h"

#include <algorithm>

#include "corvane/material/core/MaterialTextures.h"
#include "corvane/platform/core/Log.h"
#include "cpr/src/Mat.h"
#include "cpr/src/PrimitiveType.h"
#include "cpr/src/Render.h"
#include "cpr/src/VertexFormat.h"

namespace vesk {

namespace {

// The line program's uniforms, in lookup order.
enum LineParam { LINE_MODEL_VIEW, LINE_PROJECTION, LINE_COLOR, LINE_SCALE, LINE_FADE_BACK_SIDE, LINE_HANDLE,
                 LINE_STRENGTH, LINE_PARAM_COUNT };
// Entry i is the uniform name for LineParam i, so a uniform added to one list must be added to the
// other at the same position.
constexpr const char* sLineParams[] = {"uModelViewMatrix", "uProjectionMatrix", "uColor",   "uScale",
                                       "uFadeBackSide",    "tHandle",           "uStrength"};

// Three floats, three floats, one float, four bytes and two floats add up to 40 bytes with no
// padding; lineLayout's formats rely on this packing.
static_assert(sizeof(LineRender::Vertex) == 40, "a line vertex is 40 bytes");

// A copy of a segment's end with only its side and texture coordinates replaced.
LineRender::Vertex cornerWith(const LineRender::Vertex& v, float side, float u, float w)
{
    LineRender::Vertex corner = v;
    corner.side = side;
    corner.texCoord[0] = u;
    corner.texCoord[1] = w;
    return corner;
}

cpr::VertexLayoutDesc lineLayout()
{
    cpr::VertexLayoutDesc desc;
    // Attributes 0 to 4 follow Vertex's field order, all in stream 0.
    desc.add(0, cpr::VERTEX_FORMAT_FLOAT3, 0);
    desc.add(1, cpr::VERTEX_FORMAT_FLOAT3, 0);
    desc.add(2, cpr::VERTEX_FORMAT_FLOAT1, 0);
    desc.add(3, cpr::VERTEX_FORMAT_UBYTE4N, 0);
    desc.add(4, cpr::VERTEX_FORMAT_FLOAT2, 0);
    desc.computeStrides();
    return desc;
}

cpr::TextureDesc lineTextureDesc()
{
    cpr::TextureDesc desc;
    desc.sampler.wrap[0] = cpr::WRAP_CLAMP;
    desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    return desc;
}

} // namespace

LineRender::Mesh::Mesh(const char* texturePath) : mTexture(texturePath, lineTextureDesc()) {}

void LineRender::MeshDesc::addSegment(const Vertex& a, const Vertex& b)
{
    // u runs from 0 at a to 1 at b; w is 1 on the given side and 0 on the flipped one. For
    // example, a.side = 0.5 gives a0 side 0.5 and a1 side -0.5.
    const Vertex a0 = cornerWith(a, a.side, 0.0f, 1.0f);
    const Vertex a1 = cornerWith(a, -a.side, 0.0f, 0.0f);
    const Vertex b1 = cornerWith(b, -b.side, 1.0f, 0.0f);
    const Vertex b0 = cornerWith(b, b.side, 1.0f, 1.0f);
    vertices.insert(vertices.end(), {a0, a1, b1, a0, b1, b0});
}

LineRender::Vertex LineRender::vertex(const vect& position, const vect& direction, float side, const uint8_t color[4])
{
    Vertex v{};
    const float p[3] = {position.x, position.y, position.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    std::copy(p, p + 3, v.position);
    std::copy(d, d + 3, v.direction);
    v.side = side;
    std::copy(color, color + 4, v.color);
    return v;
}

const ShaderProgramDesc LineRender::sProgram =
    ShaderProgramDesc::make<LINE_PARAM_COUNT>("data/shader/ui/line.vert", "data/shader/ui/line.frag", sLineParams);

LineRender::LineRender() : mWhite(MaterialTextures::sWhite, cpr::TextureDesc())
{
    mProgram.build(sProgram);

    cpr::BlendStateDesc blend;
    blend.blendEnable = true;
    blend.srcColor = cpr::BLEND_ONE;
    blend.dstColor = cpr::BLEND_INV_SRC_ALPHA;
    mBlendState.create(blend);

    cpr::DepthStencilStateDesc depth;
    depth.depthWrite = false;
    depth.depthTest = true;
    depth.depthTestFunc = cpr::COMPARE_LESS;
    mDepthTestState.create(depth);
    depth.depthTest = false;
    mNoDepthState.create(depth);
}

SmartReference<LineRender::Mesh> LineRender::createMesh(const MeshDesc& desc, const char* texturePath,
                                                        bool fadeBackSide)
{
    // The product is taken in 64 bits so that it cannot wrap before the check; upload narrows it
    // to 32 bits.
    const uint64_t bytes = static_cast<uint64_t>(desc.vertices.size()) * sizeof(Vertex);
    if (!mProgram.valid() || bytes == 0 || bytes > UINT32_MAX) {
        Log::error("cannot create line mesh");
        return SmartReference<Mesh>();
    }
    SmartReference<Mesh> mesh(new Mesh(texturePath ? texturePath : MaterialTextures::sWhite));
    mesh->mVertexCount = static_cast<uint32_t>(desc.vertices.size());
    mesh->mFadeBackSide = fadeBackSide;
    // The mesh is returned even if this first upload is refused; the waiting copy lets drawMesh
    // try again.
    mesh->mWaiting = desc.vertices;
    upload(*mesh);
    return mesh;
}

bool LineRender::upload(Mesh& mesh) const
{
    // Buffer and layout are made together, and the waiting vertices are freed only when both
    // succeed.
    return mesh.mWait.ask([this, &mesh] {
        cpr::BufferDesc buffer;
        buffer.data = mesh.mWaiting.data();
        buffer.size = static_cast<uint32_t>(mesh.mWaiting.size() * sizeof(Vertex));
        buffer.type = cpr::BUFFER_VERTEX;
        if (!mesh.mBuffer.create(buffer) ||
            !mesh.mLayout.create(lineLayout(), &mProgram.getShader(), &mesh.mBuffer))
            return false;
        // Swapping with an empty vector releases the storage, which clear would keep.
        std::vector<Vertex>().swap(mesh.mWaiting);
        return true;
    });
}

void LineRender::begin(bool depthTest) const
{
    cpr::Render::pushBlendState(&mBlendState);
    cpr::Render::pushDepthStencilState(depthTest ? &mDepthTestState : &mNoDepthState);
    // The states are pushed before this return, so end's pops stay balanced without a program.
    if (!mProgram.valid())
        return;
    mProgram.bind();
    cpr::Render::setParam44f(mProgram.param(LINE_PROJECTION), cpr::Mat::getProjection());
}

void LineRender::drawMesh(const SmartReference<Mesh>& mesh, float scale, const float* rgb, float strength) const
{
    // A mesh still without a layout gets one more upload attempt here; if that is refused, the
    // mesh is skipped this frame.
    if (!mProgram.valid() || !mesh || (!mesh->mLayout.isCreated() && !upload(*mesh)))
        return;
    // The fourth component tells the shader whether rgb is given. With rgb it is 1; with a null
    // rgb the colour is {1, 1, 1, 0}.
    const float color[4] = {rgb ? rgb[0] : 1.0f, rgb ? rgb[1] : 1.0f, rgb ? rgb[2] : 1.0f, rgb ? 1.0f : 0.0f};
    cpr::Render::setParam4f(mProgram.param(LINE_COLOR), color);
    cpr::Render::setParam1f(mProgram.param(LINE_SCALE), scale);
    cpr::Render::setParam44f(mProgram.param(LINE_MODEL_VIEW), cpr::Mat::getModelView());
    cpr::Render::setParam1f(mProgram.param(LINE_FADE_BACK_SIDE), mesh->mFadeBackSide ? 1.0f : 0.0f);
    cpr::Render::setParam1f(mProgram.param(LINE_STRENGTH), strength);
    // A texture that did not load falls back to white, and to null if even white is missing.
    const TextureResource* texture = mesh->mTexture.get();
    if (!texture)
        texture = mWhite.get();
    cpr::Render::setParamTex(mProgram.param(LINE_HANDLE), texture ? &texture->getTexture() : nullptr);
    cpr::Render::setVertexLayout(&mesh->mLayout);
    cpr::Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    cpr::Render::draw(mesh->mVertexCount);
}

void LineRender::end() const
{
    cpr::Render::popBlendState();
    cpr::Render::popDepthStencilState();
}

} // namespace vesk
