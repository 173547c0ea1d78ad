// Parts whose transform mirrors, as a person sees them: drawn as the part
// itself mirrored, outside out, in every pass that culls or reads which
// way a face turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/frame/Light.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/core/vect.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/scene/import/FBXReader.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/mesh/NamedMesh.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "render/RenderFixture.h"
#include "support/Picture.h"
#include "support/TempFolder.h"

namespace corvane_test {

namespace {

using vesk::matrix;
using vesk::MeshRenderable;
using vesk::NamedMesh;
using vesk::SmartReference;

const char* const sMirrorDuckPath = "/usr/share/assimp/models/Collada/duck.dae";
const char* const sMirrorCubesPath = "/usr/share/assimp/models/FBX/cubes_with_mirroring_and_pivot.fbx";

std::vector<NamedMesh> readMirrorModel(const char* path)
{
    std::vector<NamedMesh> meshes;
    EXPECT_TRUE(std::filesystem::exists(path)) << "the package assimp-testmodels is missing";
    vesk::FileStream file(path);
    EXPECT_TRUE(vesk::FBXReader::read(file, path, vesk::TangentGenerator::TANGENT_METHOD_BUILTIN, meshes)) << path;
    return meshes;
}

matrix mirrorScaled(float x, float y, float z)
{
    matrix m;
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

matrix mirrorTurned(float degrees, unsigned axis)
{
    matrix m;
    m.rotate(degrees, axis);
    return m;
}

// A frame's pictures: linear depth, view normals and colour.
struct MirrorFrame
{
    Picture depth;
    Picture normals;
    Picture colour;
};

// The pixels where either frame holds a surface (by the linear depth) at
// which one picture differs from the other's mirror image across the
// vertical centre line by more than the tolerance, each channel compared
// with its sign: -1 for a value that turns round with the mirror (a
// normal's x).
int mirrorDifferences(const MirrorFrame& a, const MirrorFrame& b, Picture MirrorFrame::*picture,
                      const float signs[3], float tolerance)
{
    const Picture& first = a.*picture;
    const Picture& second = b.*picture;
    int differing = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) {
            const int mirrorX = first.width - 1 - x;
            if (!(a.depth.at(x, y)[0] > 0.0f || b.depth.at(mirrorX, y)[0] > 0.0f))
                continue;
            const float* own = first.at(x, y);
            const float* mirrored = second.at(mirrorX, y);
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs = differs || !(std::fabs(own[c] - signs[c] * mirrored[c]) <= tolerance);
            differing += differs;
        }
    return differing;
}

// The pixels whose linear depth is in front of the background.
int mirrorCovered(const Picture& depth)
{
    int covered = 0;
    for (int y = 0; y < depth.height; ++y)
        for (int x = 0; x < depth.width; ++x)
            covered += depth.at(x, y)[0] > 0.0f;
    return covered;
}

// A tangent-space normal map of one texel, leaning towards +u and +v.
std::string writeLeaningNormalMap(const TempFolder& folder)
{
    const SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8));
    uint8_t* texel = image->getPlane(0, 0)->data;
    // (0.6, 0.48, 0.64) stored as c * 0.5 + 0.5, blue first.
    for (int i = 0; i < 16; ++i, texel += 4) {
        texel[0] = 209;
        texel[1] = 189;
        texel[2] = 204;
        texel[3] = 255;
    }
    const std::string path = folder.file("leaning.tga");
    EXPECT_TRUE(vesk::ImageLoader::writeFile(image, path.c_str()));
    return path;
}

// Twice the fixture's view in each direction, for a model's detail.
class SceneRenderMirrorGL : public RenderGL
{
protected:
    static constexpr int sMirrorWidth = 2 * sWidth;
    static constexpr int sMirrorHeight = 2 * sHeight;

    void SetUp() override
    {
        RenderGL::SetUp();
        mOptions.mView.mWidth = sMirrorWidth;
        mOptions.mView.mHeight = sMirrorHeight;
    }

    void TearDown() override
    {
        for (const SmartReference<vesk::Light>& light : mMirrorLights)
            mScene->removeLight(light.get());
        RenderGL::TearDown();
    }

    // Every mesh of the model, at its own transform after the placement.
    void addModel(const std::vector<NamedMesh>& meshes, const matrix& placement,
                  const SmartReference<vesk::MaterialResource>& material = nullptr)
    {
        for (const NamedMesh& named : meshes) {
            const matrix world = placement.mul44(named.transform);
            MeshRenderable& renderable = addMesh(named.mesh, material, world);
            renderable.mTangentMethod = named.tangentMethod;
        }
    }

    static void placeMirrorCopy(MeshRenderable& renderable, const matrix& world)
    {
        renderable.mWorldMatrix = world;
        renderable.mWorldBounds = world * renderable.mLocalBounds;
    }

    // A directional light in the plane x = 0, casting shadows; it shines
    // from its Z axis, the view's Z axis turned about X by the angle.
    void addMirrorLight(float degrees)
    {
        mMirrorLights.push_back(new vesk::Light());
        vesk::Light& light = *mMirrorLights.back();
        light.mType = vesk::Light::LIGHT_DIRECTIONAL;
        light.mCastShadows = true;
        light.mWorldMatrix.setRotation(degrees, 0);
        mScene->addLight(&light);
    }

    MirrorFrame renderMirrorFrame()
    {
        mOptions.mNeedsDepth = true;
        render();
        return {linearDepth(), normals(), colour()};
    }

    // One frame is the other's mirror image: depth as it is, the normal's
    // x turned round, the colour as it is; a pixel here and there along an
    // outline or a shadow's filtered edge may differ.
    static void expectMirrorImages(const MirrorFrame& a, const MirrorFrame& b)
    {
        const int covered = mirrorCovered(a.depth);
        ASSERT_GT(covered, 1200);
        const float same[3] = {1.0f, 1.0f, 1.0f}, normal[3] = {-1.0f, 1.0f, 1.0f};
        EXPECT_LE(mirrorDifferences(a, b, &MirrorFrame::depth, same, 0.01f), covered / 100) << "depth";
        EXPECT_LE(mirrorDifferences(a, b, &MirrorFrame::normals, normal, 0.05f), covered / 100) << "normals";
        EXPECT_LE(mirrorDifferences(a, b, &MirrorFrame::colour, same, 0.03f), covered / 50) << "colour";
    }

    void expectMirrorSymmetric()
    {
        const MirrorFrame frame = renderMirrorFrame();
        expectMirrorImages(frame, frame);
    }

    std::vector<SmartReference<vesk::Light>> mMirrorLights;
};

} // namespace

// Two copies of the duck side by side, the right one the left one mirrored
// across the view's centre line, with the default material lit by a light
// in the plane of that line casting shadows: the frame is symmetric, also
// with the wireframe or the selection highlight over it. The left copy
// varies in pose and scale, and may be mirrored itself (the right one then
// is not).
TEST_F(SceneRenderMirrorGL, AMirroredCopyIsTheMirrorImageOfTheModel)
{
    const std::vector<NamedMesh> duck = readMirrorModel(sMirrorDuckPath);
    ASSERT_FALSE(duck.empty());
    // From above and in front.
    addMirrorLight(-60.0f);
    // The duck is about 1.7 units long.
    const struct {
        const char* pose;
        matrix left;
    } poses[] = {
        {"side on", mirrorTurned(0.0f, 1)},
        {"turned and tipped", mirrorTurned(35.0f, 1).mul44(mirrorTurned(20.0f, 0))},
        {"stretched", mirrorTurned(-50.0f, 1).mul44(mirrorScaled(0.8f, 1.3f, 0.7f))},
        {"mirrored itself, in y and turned over", mirrorTurned(180.0f, 2).mul44(mirrorScaled(1.0f, -1.0f, 1.0f))},
        {"mirrored on all axes", mirrorTurned(60.0f, 1).mul44(mirrorScaled(-0.9f, -0.9f, -0.9f))},
    };
    const struct {
        const char* name;
        std::function<void(vesk::SceneRenderOptions&)> set;
    } passes[] = {
        {"lit", [](vesk::SceneRenderOptions&) {}},
        {"wireframe", [](vesk::SceneRenderOptions& o) { o.mWireframe = true, o.mWireColor = vesk::vect(1, 0, 0, 0.5f); }},
        {"selection highlight", [](vesk::SceneRenderOptions& o) { o.mSelectionHighlight = true; }},
    };
    addModel(duck, matrix());
    addModel(duck, matrix());
    for (const auto& renderable : mMeshes)
        mScene->mSelectedRenderables.push_back(renderable.get());
    const size_t half = duck.size();
    const vesk::SceneRenderOptions plain = mOptions;
    Picture lit;
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.pose);
        matrix left = pose.left;
        left.setColumn(3, vesk::vect(-1.3f, -0.5f, 0.0f, 1.0f));
        const matrix right = mirrorScaled(-1.0f, 1.0f, 1.0f).mul44(left);
        for (size_t k = 0; k < duck.size(); ++k) {
            placeMirrorCopy(*mMeshes[k], left.mul44(duck[k].transform));
            placeMirrorCopy(*mMeshes[half + k], right.mul44(duck[k].transform));
        }
        for (const auto& pass : passes) {
            SCOPED_TRACE(pass.name);
            mOptions = plain;
            pass.set(mOptions);
            mScene->findOptimalZPlanes(mOptions.mView);
            // Selected now: the highlight at its brightest.
            mScene->mSelectionTime = vesk::AppClock::Current;
            expectMirrorSymmetric();
            if (&pass == passes)
                lit = colour();
            else
                EXPECT_GT(colour().differing(lit, 0.03f), 200) << "the pass shows";
        }
    }
}

// A normal map leaning towards +u and +v on a square facing the eye and on
// its mirrored copy: the mirrored copy's normals lean the mirrored way.
TEST_F(SceneRenderMirrorGL, ANormalMapOnAMirroredCopyLeansTheMirroredWay)
{
    const TempFolder folder;
    std::string text = vesk::MaterialResource::sDefaultText;
    const std::string surface = "SRSurface = SRSurfaceNormalMap\n";
    text.insert(text.find(surface) + surface.size(), "    Normal Map = " + writeLeaningNormalMap(folder) + "\n");
    const SmartReference<vesk::MaterialResource> leaning = material("MirrorLeaning", text.c_str());
    addMirrorLight(-30.0f);
    matrix left;
    left.setColumn(3, vesk::vect(-1.2f, 0.0f, 0.0f, 1.0f));
    addMesh(square(0.8f), leaning, left);
    addMesh(square(0.8f), leaning, mirrorScaled(-1.0f, 1.0f, 1.0f).mul44(left));
    expectMirrorSymmetric();
    // And the lean shows: the left square's normal leans to the right.
    const Picture normal = normals();
    EXPECT_GT(normal.at(sMirrorWidth / 4, sMirrorHeight / 2)[0], 0.3f);
    EXPECT_GT(normal.at(sMirrorWidth / 4, sMirrorHeight / 2)[1], 0.2f);
}

// A duck seen by an eye whose transform mirrors (a camera under a mirrored
// group): the frame is the mirror image of the plain eye's, outside out.
TEST_F(SceneRenderMirrorGL, AMirroredEyeSeesTheMirrorImage)
{
    const std::vector<NamedMesh> duck = readMirrorModel(sMirrorDuckPath);
    ASSERT_FALSE(duck.empty());
    addMirrorLight(-60.0f);
    matrix left = mirrorTurned(35.0f, 1);
    left.setColumn(3, vesk::vect(-1.0f, -0.5f, 0.0f, 1.0f));
    addModel(duck, left);
    mScene->findOptimalZPlanes(mOptions.mView);
    const MirrorFrame plain = renderMirrorFrame();
    mOptions.mView.mTransform = mirrorScaled(-1.0f, 1.0f, 1.0f).mul44(mOptions.mView.mTransform);
    expectMirrorImages(renderMirrorFrame(), plain);
}

// The import library's sample of mirrored cubes seen from straight below:
// every cube shows its bottom face, the one nearest the eye, in depth and
// facing the eye.
TEST_F(SceneRenderMirrorGL, TheMirroredCubesSeenFromBelowShowTheirBottomFaces)
{
    const std::vector<NamedMesh> cubes = readMirrorModel(sMirrorCubesPath);
    ASSERT_FALSE(cubes.empty());
    int mirrored = 0;
    for (const NamedMesh& cube : cubes)
        mirrored += cube.transform.mirrors();
    ASSERT_GT(mirrored, 0);
    addModel(cubes, matrix());
    // From below and behind.
    addMirrorLight(110.0f);
    vesk::AxisBounds bounds = vesk::AxisBounds::empty();
    for (const auto& renderable : mMeshes)
        bounds.enlarge(renderable->mWorldBounds);
    // Looking up +y from below the lowest cube, far enough to see them all.
    const float across = std::max(bounds.max[0] - bounds.min[0], bounds.max[2] - bounds.min[2]);
    const float eyeY = bounds.min[1] - 1.6f * across;
    matrix up;
    up.setRotation(90.0f, 0);
    up.setColumn(3, vesk::vect(0.5f * (bounds.min[0] + bounds.max[0]), eyeY,
                               0.5f * (bounds.min[2] + bounds.max[2]), 1.0f));
    mOptions.mView.mTransform = up;
    mScene->findOptimalZPlanes(mOptions.mView);
    mOptions.mNeedsDepth = true;
    render();
    const Picture depth = linearDepth();
    for (const auto& renderable : mMeshes) {
        const vesk::AxisBounds& box = renderable->mWorldBounds;
        // The ray through the pixel where the bottom face's centre lands.
        const vesk::vect centre(0.5f * (box.min[0] + box.max[0]) - up[12], box.min[1] - eyeY,
                                0.5f * (box.min[2] + box.max[2]) - up[14], 0.0f);
        const float focal = 0.5f * sMirrorHeight / std::tan(0.5f * mOptions.mView.mFieldOfView * 3.14159265f / 180.0f);
        // Seen from below, +x is to the right and +z upwards in the picture.
        const int x = int(std::floor(sMirrorWidth / 2 + focal * centre.x / centre.y));
        const int y = int(std::floor(sMirrorHeight / 2 + focal * centre.z / centre.y));
        ASSERT_TRUE(x >= 0 && x < sMirrorWidth && y >= 0 && y < sMirrorHeight);
        SCOPED_TRACE(renderable->mWorldMatrix.mirrors() ? "mirrored" : "not mirrored");
        EXPECT_NEAR(depth.at(x, y)[0], box.min[1] - eyeY, 0.02f * across);
    }
}

} // namespace corvane_test
