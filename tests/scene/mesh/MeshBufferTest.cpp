/*
 * Runs MeshBuffer::create against a live GL context and checks what it makes: an index width
 * chosen from the vertex count, one vertex array and two buffers, and a vertex upload equal to
 * VertexPacker's output. It also checks the refusals for missing inputs, oversized data or driver
 * failures. These are reported through a CreateFailure out-parameter that separates running out of
 * memory from other refusals. The last test draws a triangle over the whole view to show normals
 * reach the shader alike whether the frame is packed 10-10-10-2 or stored as 16-bit values.
 */
#include <gtest/gtest.h>

#include "corvane/scene/mesh/MeshBuffer.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "corvane/scene/mesh/VertexPacker.h"
#include "cpr/src/Context.h"
#include "cpr/src/Render.h"
#include "scene/MeshFixtures.h"
#include "scene/SceneFixtures.h"
#include "support/DriverRefusal.h"
#include "support/DrawObjects.h"
#include "support/GLCallRecorder.h"

namespace vesk {
namespace {

using corvane_test::makeMesh;

// Copies the values' memory as it lies, so a uint16_t vector gives two bytes per entry in host
// byte order, the form bufferContents is compared in.
template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A triangle that covers the view, with a normal, tangent and texture set.
SmartReference<Mesh> coverMesh(const std::vector<float>& normal)
{
    std::vector<float> normals;
    for (int i = 0; i < 3; ++i)
        normals.insert(normals.end(), normal.begin(), normal.end());
    // Corners (-1,-1), (3,-1) and (-1,3) enclose the whole -1..1 square, so every pixel is
    // covered; the last list is the wireframe, the triangle's three edges.
    return makeMesh(3, {0, 1, 2},
                    {{Mesh::ATTRIB_POSITION, 3, {-1, -1, 0, 3, -1, 0, -1, 3, 0}},
                     {Mesh::ATTRIB_TANGENT, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0}},
                     {Mesh::ATTRIB_NORMAL, 3, normals},
                     {Mesh::ATTRIB_TEXCOORD0, 2, {0, 0, 1, 0, 0, 1}}},
                    {0, 1, 1, 2, 2, 0});
}

// True only when Mesa's override variable lists the 2_10_10_10_rev extension with a leading minus,
// which removes it from the context.
bool packedFormatRemoved()
{
    const char* override = std::getenv("MESA_EXTENSION_OVERRIDE");
    return override && std::strstr(override, "-GL_ARB_vertex_type_2_10_10_10_rev");
}

class MeshBufferGL : public corvane_test::SceneGLTest
{
protected:
    // Built from two null arguments; the tests only need some material, since create refuses a
    // null one.
    SmartReference<MaterialResource> defaultMaterial() { return MaterialResource::create(nullptr, nullptr); }
};

TEST_F(MeshBufferGL, IndexWidthFollowsTheVertexCount)
{
    const struct {
        uint32_t vertices;
        uint8_t format;
        uint32_t indexBytes;
    } cases[] = {{65535, cpr::INDEX_FORMAT_16, 2}, {65536, cpr::INDEX_FORMAT_32, 4}};
    for (const auto& c : cases) {
        const SmartReference<Mesh> mesh = makeMesh(c.vertices, {0, 1, 65534}, {}, {65534, 1});
        const SmartReference<MeshBuffer> buffer = MeshBuffer::create(mesh, defaultMaterial());
        ASSERT_TRUE(buffer) << c.vertices;
        EXPECT_EQ(buffer->mLayout.getDesc().indexFormat, c.format) << c.vertices;
        EXPECT_EQ(buffer->mIndexBuffer.getDesc().type, cpr::BUFFER_INDEX);
        // The triangle indices, then the wireframe's.
        const std::vector<uint8_t> indices = c.indexBytes == 2 ? bytesOf(std::vector<uint16_t>{0, 1, 65534, 65534, 1})
                                                               : bytesOf(std::vector<uint32_t>{0, 1, 65534, 65534, 1});
        // One index buffer holds both lists: 3 triangle indices then 2 wireframe ones, 5 × 2 = 10
        // bytes or 5 × 4 = 20.
        EXPECT_EQ(corvane_test::bufferContents(buffer->mIndexBuffer), indices) << c.vertices;
        EXPECT_EQ(buffer->mVertexCount, c.vertices);
        EXPECT_EQ(buffer->mIndexCount, 3u);
        EXPECT_EQ(buffer->mWireframeIndexCount, 2u);
    }
}

// Each buffer and vertex array costs the driver far more than a small
// mesh holds: a mesh buffer makes one vertex array and two buffers.
TEST_F(MeshBufferGL, AMeshBufferMakesOneVertexArrayAndTwoBuffers)
{
    corvane_test::GLCallRecorder recorder;
    const SmartReference<MeshBuffer> buffer = MeshBuffer::create(coverMesh({0, 0, 1}), defaultMaterial());
    ASSERT_TRUE(buffer);
    EXPECT_EQ(recorder.count("glGenVertexArrays"), 1u);
    EXPECT_EQ(recorder.count("glGenBuffers"), 2u);
}

TEST_F(MeshBufferGL, TheUploadIsThePackedVertices)
{
    const SmartReference<Mesh> mesh = coverMesh({0, 0.6f, 0.8f});
    const SmartReference<MeshBuffer> buffer = MeshBuffer::create(mesh, defaultMaterial());
    ASSERT_TRUE(buffer);
    cpr::VertexLayoutDesc layout;
    std::vector<uint8_t> packed;
    // Packing the same mesh again with the device's frame format must match the upload byte for
    // byte and give the same stride.
    ASSERT_TRUE(VertexPacker::pack(*mesh, VertexPacker::deviceFrameFormat(), layout, packed));
    EXPECT_EQ(corvane_test::bufferContents(buffer->mVertexBuffer), packed);
    EXPECT_EQ(buffer->mLayout.getDesc().strides[0], layout.strides[0]);
}

TEST_F(MeshBufferGL, NoBufferWithoutEitherIndexListOrAMaterial)
{
    const SmartReference<Mesh> full = coverMesh({0, 0, 1});
    const struct {
        const char* name;
        SmartReference<Mesh> mesh;
        SmartReference<MaterialResource> material;
    } cases[] = {
        {"no mesh", SmartReference<Mesh>(), defaultMaterial()},
        {"no material", full, SmartReference<MaterialResource>()},
        {"no triangles", makeMesh(3, {}, {}, {0, 1}), defaultMaterial()},
        {"no wireframe", makeMesh(3, {0, 1, 2}, {}), defaultMaterial()},
    };
    // Every missing input is reported as a refusal, never as memory running out.
    for (const auto& c : cases) {
        cpr::CreateFailure failure = cpr::CREATE_FAILURE_NONE;
        EXPECT_FALSE(MeshBuffer::create(c.mesh, c.material, &failure)) << c.name;
        EXPECT_EQ(failure, cpr::CREATE_FAILURE_REFUSED) << c.name;
    }
}

// Either buffer refused, at any step, gives no mesh buffer; the failure
// says whether memory ran out, which ends an import.
TEST_F(MeshBufferGL, ABufferTheDeviceRefusesGivesNoneAndSaysWhetherMemoryRanOut)
{
    using corvane_test::DriverRefusal;
    // By the case names, allowed is how many buffers get through before the refusal: 0 hits the
    // index buffer, 1 the vertex buffer, and 2 a third buffer, which create never asks for, so it
    // succeeds.
    const struct {
        const char* name;
        DriverRefusal::Step step;
        unsigned allowed;
        unsigned error;
        uint32_t vertices;
        cpr::CreateFailure failure;
    } cases[] = {
        {"16-bit indices not bound", DriverRefusal::STEP_BIND, 0, GL_OUT_OF_MEMORY, 3,
         cpr::CREATE_FAILURE_OUT_OF_MEMORY},
        {"32-bit indices not mapped", DriverRefusal::STEP_MAP, 0, GL_OUT_OF_MEMORY, 65536,
         cpr::CREATE_FAILURE_OUT_OF_MEMORY},
        {"vertices not bound", DriverRefusal::STEP_BIND, 1, GL_OUT_OF_MEMORY, 3, cpr::CREATE_FAILURE_OUT_OF_MEMORY},
        {"vertices not allocated", DriverRefusal::STEP_ALLOCATE, 1, GL_OUT_OF_MEMORY, 70000,
         cpr::CREATE_FAILURE_OUT_OF_MEMORY},
        {"indices refused otherwise", DriverRefusal::STEP_BIND, 0, GL_INVALID_OPERATION, 3,
         cpr::CREATE_FAILURE_REFUSED},
        {"vertices refused otherwise", DriverRefusal::STEP_ALLOCATE, 1, GL_INVALID_VALUE, 3,
         cpr::CREATE_FAILURE_REFUSED},
        {"only a later buffer refused", DriverRefusal::STEP_BIND, 2, GL_OUT_OF_MEMORY, 3, cpr::CREATE_FAILURE_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SmartReference<Mesh> mesh = makeMesh(c.vertices, {0, 1, 2}, {}, {0, 1, 1, 2});
        // Starts at REFUSED so the success case shows that create writes NONE.
        cpr::CreateFailure failure = cpr::CREATE_FAILURE_REFUSED;
        SmartReference<MeshBuffer> buffer;
        {
            // The refusal ends with its scope before the checks; the glGetError check then shows
            // that create cleared the error it met, which GL would otherwise keep for the next
            // query.
            DriverRefusal refusal(c.step, c.allowed, c.error);
            buffer = MeshBuffer::create(mesh, defaultMaterial(), &failure);
        }
        EXPECT_EQ(bool(buffer), c.failure == cpr::CREATE_FAILURE_NONE);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(MeshBufferGL, RefusesFourGiBOfVertexDataBeforeUploading)
{
    // 2^27 vertices of at least 32 bytes: refused before anything is packed.
    const SmartReference<Mesh> huge = makeMesh(uint32_t(1) << 27, {0, 1, 2}, {}, {0, 1});
    // 2^27 vertices × 32 bytes = 2^32 bytes, 4 GiB, at the smallest stride, and it must be
    // reported as refused, not as memory running out.
    cpr::CreateFailure failure = cpr::CREATE_FAILURE_NONE;
    EXPECT_FALSE(MeshBuffer::create(huge, defaultMaterial(), &failure));
    EXPECT_EQ(failure, cpr::CREATE_FAILURE_REFUSED) << "a size the device cannot take, not memory";
}

// Where the device lacks the packed format, the tangent frame goes as
// 16-bit values; the shaders see the same normals either way.
TEST_F(MeshBufferGL, NormalsDrawAlikeInEitherFrameFormat)
{
    const bool packed = !packedFormatRemoved();
    // The context must agree with the environment variable, or the layout checks below would test
    // the wrong branch.
    ASSERT_EQ(bool(cpr::Render::getContext()->vertexFormat1010102), packed);
    const SmartReference<MeshBuffer> buffer = MeshBuffer::create(coverMesh({0.6f, 0, 0.8f}), defaultMaterial());
    ASSERT_TRUE(buffer);
    const cpr::VertexLayoutDesc& layout = buffer->mLayout.getDesc();
    // Attribute 4 is the one the shader reads as INPUT4; the 16-bit form makes each vertex 44 - 32
    // = 12 bytes longer.
    EXPECT_EQ(layout.attribs[4].format, packed ? cpr::VERTEX_FORMAT_UINT1010102N : cpr::VERTEX_FORMAT_USHORT4N);
    EXPECT_EQ(layout.strides[0], packed ? 32 : 44);

    cpr::Shader shader;
    corvane_test::makeShader(shader,
                             "BEGIN_PARAMS\n"
                             "INPUT0(float3, vPosition)\n"
                             "INPUT4(float3, vNormal)\n"
                             "OUTPUT0(float3, fNormal)\n"
                             "END_PARAMS\n"
                             "{\n"
                             "    OUT_POSITION = float4(vPosition, 1.0);\n"
                             "    fNormal = vNormal;\n"
                             "}\n",
                             "BEGIN_PARAMS\n"
                             "INPUT0(float3, fNormal)\n"
                             "OUTPUT_COLOR0(float4)\n"
                             "END_PARAMS\n"
                             "{\n"
                             "    OUT_COLOR0 = float4(fNormal, 1.0);\n"
                             "}\n");
    corvane_test::ColorTarget target(8, 8);
    cpr::Render::setShader(&shader);
    buffer->bind(1);
    buffer->draw(0);
    // (0.6, 0, 0.8) stored as (n + 1) / 2: red 0.8, green 0.5, blue 0.9.
    const std::vector<uint8_t> pixel = corvane_test::readPixel(4, 4);
    // Byte 2 is compared with red and byte 0 with blue: 0.8 × 255 ≈ 204, 0.5 × 255 ≈ 128 and 0.9 ×
    // 255 ≈ 230, within 2 to allow for rounding.
    EXPECT_NEAR(pixel[2], 204, 2);
    EXPECT_NEAR(pixel[1], 128, 2);
    EXPECT_NEAR(pixel[0], 230, 2);
    // Clears the vertex layout the draw left set, so later tests start without it.
    cpr::Render::setVertexLayout(nullptr);
}

} // namespace
} // namespace vesk
