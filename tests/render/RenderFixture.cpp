#include "render/RenderFixture.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/image/Image.h"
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

float Picture::brightness(int x, int y) const
{
    const float* pixel = at(x, y);
    return (pixel[0] + pixel[1] + pixel[2]) / 3.0f;
}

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
    const Picture picture = mRendered ? colour() : Picture();
    if (!picture.rgba.empty() && (HasFailure() || std::getenv("CORVANE_KEEP_PICTURES"))) {
        const SmartReference<vesk::Image> image =
            vesk::Image::create(vesk::ImageDesc(picture.width, picture.height, cpr::PIXEL_FORMAT_BGRA8));
        uint8_t* out = image->getPlane(0, 0)->data;
        for (size_t i = 0; i < size_t(picture.width) * picture.height; ++i) {
            float rgb[3];
            vesk::ColorSpace::linearTosRGB(rgb, &picture.rgba[i * 4]);
            for (int c = 0; c < 3; ++c)
                out[i * 4 + 2 - c] = uint8_t(std::lround(std::clamp(rgb[c], 0.0f, 1.0f) * 255.0f));
            out[i * 4 + 3] = 255;
        }
        writeFailurePicture(image);
    }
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
    const uint32_t wireframe[] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 2};
    std::copy(std::begin(indices), std::end(indices), mesh->mIndices.get());
    std::copy(std::begin(wireframe), std::end(wireframe), mesh->mWireframeIndices.get());
    const float h = halfSize;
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
    if (!material)
        material = MaterialResource::create(nullptr, nullptr);
    mMeshes.push_back(std::make_unique<MeshRenderable>());
    MeshRenderable& renderable = *mMeshes.back();
    renderable.mMaterial = material;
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
    return read(mRenderer->mBacking.mSceneFrameBuffer, 0);
}

Picture RenderGL::linearDepth() const
{
    return read(mRenderer->mBacking.mGeometryFrameBuffer, 1);
}

Picture RenderGL::normals() const
{
    return read(mRenderer->mBacking.mGeometryFrameBuffer, 0);
}

Picture RenderGL::read(const cpr::FrameBuffer& frameBuffer, unsigned slot)
{
    Picture picture;
    picture.width = frameBuffer.getWidth();
    picture.height = frameBuffer.getHeight();
    picture.rgba.resize(size_t(picture.width) * picture.height * 4);
    if (picture.rgba.empty())
        return picture;
    // GL converts any colour format to floats; the device copies only in
    // the target's own layout.
    cpr::Render::setFrameBuffer(&frameBuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0 + slot);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_FLOAT, picture.rgba.data());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    cpr::Render::setFrameBuffer(nullptr);
    return picture;
}

} // namespace corvane_test
