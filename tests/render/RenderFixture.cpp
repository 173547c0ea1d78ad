/*
 * Builds the renderer test fixture. SetUp moves into the build folder, then makes an empty scene,
 * a renderer and a fixed view. Helpers make meshes and materials and register render records with
 * the scene. render draws one frame and marks it, and the Picture readers pull colour, depth or
 * normals from the renderer's frame buffers. TearDown writes a failure picture only after a frame
 * was drawn, then drops scene, records and renderer and resets cpr's shader, frame buffer and
 * model and view matrices for the next test.
 */
#include "render/RenderFixture.h"

#include <unistd.h>

#include <algorithm>

#include "corvane/platform/core/FileStream.h"
#include "corvane/scene/import/MeshFileReader.h"
#include "corvane/scene/mesh/MeshBuffer.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/mesh/NamedMesh.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "support/FailurePicture.h"

namespace corvane_test {

using vesk::MaterialResource;
using vesk::Mesh;
using vesk::MeshRenderable;
using vesk::SmartReference;

void RenderGL::SetUp()
{
    // The renderer and materials read "data" as the application does.
    ASSERT_EQ(chdir(CORVANE_BINARY_DIR), 0);
    GLTest::SetUp();
    mScene = new vesk::Scene();
    mScene->clear();
    mRenderer = new vesk::SceneRender(false);
    mOptions.mView.mWidth = sWidth;
    mOptions.mView.mHeight = sHeight;
    mOptions.mView.mTransform = translation(0.0f, 0.0f, sEyeDistance);
    mOptions.mDrawSky = false;
}

void RenderGL::TearDown()
{
    // colour() reads the renderer's scene frame buffer, so this must run before mRenderer is
    // released below.
    if (mRendered && failurePictureWanted())
        writeFailurePicture(colour().encoded());
    // The scene holds raw pointers into mMeshes, so it is dropped before those records are freed.
    mScene = nullptr;
    mMeshes.clear();
    mRenderer = nullptr;
    cpr::Render::setShader(nullptr);
    cpr::Render::setFrameBuffer(nullptr);
    for (cpr::Mat::Mode mode : {cpr::Mat::MODE_MODEL, cpr::Mat::MODE_VIEW}) {
        cpr::Mat::setMode(mode);
        cpr::Mat::loadIdentity();
    }
    GLTest::TearDown();
}

SmartReference<Mesh> RenderGL::square(float halfSize)
{
    vesk::MeshDesc desc;
    desc.vertexCount = 4;
    desc.indexCount = 6;
    desc.wireframeIndexCount = 10;
    SmartReference<Mesh> mesh(new Mesh(desc));
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    // Eight indices give the four sides and two more give the 0–2 diagonal, which matches
    // wireframeIndexCount 10.
    const uint32_t wireframe[] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 2};
    std::copy(std::begin(indices), std::end(indices), mesh->mIndices.get());
    std::copy(std::begin(wireframe), std::end(wireframe), mesh->mWireframeIndices.get());
    const float h = halfSize;
    // The corners run counter-clockwise seen from +z; halfSize 1 gives (-1,-1), (1,-1), (1,1) and
    // (-1,1).
    const float positions[] = {-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0};
    const float texCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
    std::copy(std::begin(positions), std::end(positions), mesh->allocAttrib(Mesh::ATTRIB_POSITION, 3));
    std::copy(std::begin(texCoords), std::end(texCoords), mesh->allocAttrib(Mesh::ATTRIB_TEXCOORD0, 2));
    const float tangent[] = {1, 0, 0}, bitangent[] = {0, 1, 0}, normal[] = {0, 0, 1};
    mesh->allocAttrib(Mesh::ATTRIB_TANGENT, 3, tangent);
    mesh->allocAttrib(Mesh::ATTRIB_BITANGENT, 3, bitangent);
    mesh->allocAttrib(Mesh::ATTRIB_NORMAL, 3, normal);
    return mesh;
}

SmartReference<Mesh> RenderGL::sphere()
{
    vesk::FileStream file("data/mesh/sphere.mesh");
    std::vector<vesk::NamedMesh> meshes;
    EXPECT_TRUE(vesk::MeshFileReader::read(file, meshes));
    EXPECT_FALSE(meshes.empty());
    // If the file yields no mesh, this returns null; the EXPECTs above fail the test but let it
    // continue.
    return meshes.empty() ? nullptr : meshes[0].mesh;
}

SmartReference<MaterialResource> RenderGL::material(const char* name, const char* text)
{
    SmartReference<MaterialResource> made = MaterialResource::create(name, text);
    EXPECT_TRUE(made) << name;
    return made;
}

MeshRenderable& RenderGL::addMesh(const SmartReference<Mesh>& mesh, SmartReference<MaterialResource> material,
                                  const vesk::matrix& world)
{
    // A null material is replaced by the default one, made with a null name and null text.
    if (!material)
        material = MaterialResource::create(nullptr, nullptr);
    // A unique_ptr keeps each record's address fixed while the vector grows, since the scene keeps
    // &renderable.
    mMeshes.push_back(std::make_unique<MeshRenderable>());
    MeshRenderable& renderable = *mMeshes.back();
    renderable.mMaterial = material;
    // With a null mesh the record has no buffer and keeps its default local bounds.
    if (mesh) {
        renderable.mMeshBuffer = vesk::MeshBuffer::create(mesh, material);
        EXPECT_TRUE(renderable.mMeshBuffer);
        vesk::MeshEditor::computeBounds(mesh, renderable.mLocalBounds.min, renderable.mLocalBounds.max);
    }
    renderable.mWorldMatrix = world;
    renderable.mWorldBounds = world * renderable.mLocalBounds;
    mScene->addMeshRenderable(&renderable);
    return renderable;
}

vesk::matrix RenderGL::translation(float x, float y, float z)
{
    vesk::matrix m;
    // Elements 12–14 hold the translation column, so translation(0, 0, 5) places the eye at z = 5.
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

void RenderGL::render()
{
    mRenderer->render(mOptions, *mScene);
    mRendered = true;
}

Picture RenderGL::colour() const
{
    return Picture::read(mRenderer->mBacking.mSceneFrameBuffer, 0);
}

Picture RenderGL::linearDepth() const
{
    // Attachment 1 of the geometry frame buffer holds linear depth and attachment 0 holds normals.
    return Picture::read(mRenderer->mBacking.mGeometryFrameBuffer, 1);
}

Picture RenderGL::normals() const
{
    return Picture::read(mRenderer->mBacking.mGeometryFrameBuffer, 0);
}

} // namespace corvane_test
