// The renderer's frame as a person sees it: what the clear, the backdrop,
// the prepass, the image light, the wireframe and the selection highlight
// put on screen, and what the frame leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <epoxy/gl.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

#include "corvane/material/core/SubroutineValues.h"
#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "render/RenderFixture.h"
#include "support/ContextChange.h"
#include "support/DriverRefusal.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/NoDeviceRoom.h"
#include "support/RGBNear.h"
#include "support/UniformReadBack.h"

namespace corvane_test {

namespace {

using corvane_test::rgbNear;

using vesk::MaterialPass;
using vesk::MeshRenderable;
using vesk::SceneRender;
using vesk::SkyBoxResource;
using vesk::SmartReference;
using vesk::vect;

// Test fixture that adds ways of putting a sky on the scene to RenderGL's scene, renderer, options
// and pictures.
class SceneRenderGL : public RenderGL
{
protected:
    // Sets only the active sky, which the tests use as the image light; the sky object's own box,
    // which the backdrop uses, is left as it was. The ASSERT_TRUE ends only this helper on
    // failure, not the calling test.
    void useSky(const char* path)
    {
        mScene->mActiveSky = SkyBoxResource::create(path);
        ASSERT_TRUE(mScene->mActiveSky);
    }

    // The preview sky read anew, behind a sphere.
    void openPreviewSkyBehindASphere()
    {
        // Drops the resource registered under the path, so the create below reads the file again
        // rather than returning the sky already made.
        vesk::Resource::remove(vesk::Resource::get(sPreviewSkyPath));
        // The same resource becomes both the sky object's box, which the backdrop draws, and the
        // active sky that lights the sphere.
        mScene->mSky->mSkyBox = mScene->mActiveSky = SkyBoxResource::create(sPreviewSkyPath);
        ASSERT_TRUE(mScene->mActiveSky);
    }
};

// The clock as a test sets it.
double sClockTime = 0.0;
// A plain function, because setTimeSource takes one with no captured state; the time it reports
// lives in sClockTime.
double clockTime()
{
    return sClockTime;
}

// Puts the frame clock at a time and gives it back when it goes.
class ClockAt
{
public:
    // The tick after the source changes makes the clock take up the set time before the next
    // frame.
    explicit ClockAt(double time)
    {
        sClockTime = time;
        vesk::AppClock::setTimeSource(clockTime);
        vesk::AppClock::tick(-1.0f);
    }
    // Clears the source and ticks again, so frames after the scope do not keep the test's time.
    ~ClockAt()
    {
        vesk::AppClock::setTimeSource(nullptr);
        vesk::AppClock::tick(-1.0f);
    }
};

// "over" blended onto "under" with the alpha.
void blend(const float* under, const float* over, float alpha, float* out)
{
    // Only the three colour channels are mixed. For example under 0.2, over 1 and alpha 0.5 give
    // 0.2 × 0.5 + 1 × 0.5 = 0.6.
    for (int c = 0; c < 3; ++c)
        out[c] = under[c] * (1.0f - alpha) + over[c] * alpha;
}

// A line pixel at a shared end point of two lines is drawn by both.
bool nearOnceOrTwice(const float* actual, const float* under, const std::function<void(const float*, float*)>& layer)
{
    // With a red layer at alpha 0.5 on black, once is 0.5 and twice is 0.75; the pixel passes if
    // it matches either.
    float once[3], twice[3];
    layer(under, once);
    layer(once, twice);
    return rgbNear(actual, once) || rgbNear(actual, twice);
}

// The 0.002 tolerance is the one the tests use for the packed float colour target.
bool differs(const Picture& a, const Picture& b, int x, int y)
{
    return !rgbNear(a.at(x, y), b.at(x, y), 0.002f);
}

std::string textWithDiffusion(const char* diffusion)
{
    // Only the first occurrence of the Lambertian name is replaced; if the default text lacks it,
    // find gives npos and std::string::replace throws std::out_of_range.
    std::string text = vesk::MaterialResource::sDefaultText;
    const std::string lambert = "SRDiffusionLambertian";
    text.replace(text.find(lambert), lambert.size(), diffusion);
    return text;
}

// Every pixel within tolerance of the colour.
void expectEverywhere(const Picture& picture, const float rgb[3], float tolerance)
{
    // Counts wrong channels, not pixels, so one pixel off in all three channels adds 3.
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c)
                wrong += std::fabs(picture.at(x, y)[c] - rgb[c]) > tolerance;
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST_F(SceneRenderGL, WithoutLightsOrBackdropTheClearColourFillsTheFrame)
{
    addMesh(square(1.0f));
    render();
    // Alpha is not compared; only the clear colour's red, green and blue are checked.
    const float clear[3] = {mOptions.mClearColor.x, mOptions.mClearColor.y, mOptions.mClearColor.z};
    // The packed float format keeps about six bits of mantissa.
    expectEverywhere(colour(), clear, 0.002f);
}

TEST_F(SceneRenderGL, ThePrepassWritesLinearDepthAndViewNormals)
{
    // Asking for depth is enough to make the prepass run, as the prepass cases below also check.
    mOptions.mNeedsDepth = true;
    addMesh(square(1.0f));
    render();
    const Picture depth = linearDepth();
    const Picture normal = normals();
    // The centre pixel lies inside the unit square, and the corners lie outside it.
    const int cx = sWidth / 2, cy = sHeight / 2;
    // The square sits at z = 0, so its linear depth at the centre is the eye's distance from the
    // origin.
    EXPECT_NEAR(depth.at(cx, cy)[0], sEyeDistance, 1e-4f);
    // A view normal with x and y near zero faces straight at the eye.
    EXPECT_NEAR(normal.at(cx, cy)[0], 0.0f, 0.01f);
    EXPECT_NEAR(normal.at(cx, cy)[1], 0.0f, 0.01f);
    // Uncovered pixels must hold the background depth exactly, with no tolerance.
    EXPECT_EQ(depth.at(0, 0)[0], vesk::SceneRender::sBackgroundDepth);
    EXPECT_EQ(depth.at(sWidth - 1, sHeight - 1)[0], vesk::SceneRender::sBackgroundDepth);
}

TEST_F(SceneRenderGL, ImageLightIsBrighterTowardsTheSkysBrightPart)
{
    mScene->mActiveSky = SkyBoxResource::create(sPreviewSkyPath);
    ASSERT_TRUE(mScene->mActiveSky);
    addMesh(sphere());
    render();
    const Picture upright = colour();
    // Upside down.
    mScene->mActiveSky->mLightMatrix.setRotation(180.0f, 2);
    render();
    const Picture turned = colour();
    // Back to the identity after the two frames, before any check runs.
    mScene->mActiveSky->mLightMatrix = vesk::matrix();
    // Two points 14 pixels above and below the centre, both on the sphere. A product below zero
    // means the sign of the brightness difference flipped: for example +0.1 upright and -0.08
    // turned give -0.008.
    const int cx = sWidth / 2, cy = sHeight / 2, r = 14;
    const float uprightDifference = upright.brightness(cx, cy + r) - upright.brightness(cx, cy - r);
    const float turnedDifference = turned.brightness(cx, cy + r) - turned.brightness(cx, cy - r);
    EXPECT_GT(std::fabs(uprightDifference), 0.05f);
    EXPECT_LT(uprightDifference * turnedDifference, 0.0f);
}


namespace {

// The root mean square difference of two pictures as a person sees them
// (sRGB, 0 to 1).
float differenceSeen(const Picture& a, const Picture& b)
{
    // Both pictures are encoded to sRGB images first, so the difference is measured in the values
    // a person sees, not in linear light.
    const vesk::SmartReference<vesk::Image> seen[2] = {a.encoded(), b.encoded()};
    const Picture bytes[2] = {Picture::of(*seen[0]), Picture::of(*seen[1])};
    double sum = 0.0;
    for (size_t i = 0; i < bytes[0].rgba.size(); ++i) {
        const double d = bytes[0].rgba[i] - bytes[1].rgba[i];
        // Every fourth entry is alpha and adds nothing to the sum.
        sum += i % 4 == 3 ? 0.0 : d * d;
    }
    // 0.75 of the entries are colour channels: 4 pixels give 16 entries, of which 12 count. Empty
    // pictures divide 0 by 0 and give NaN, which fails any comparison.
    return float(std::sqrt(sum / (0.75 * double(bytes[0].rgba.size()))));
}

} // namespace

// A sky opened while the device has no room for its textures and its
// backdrop's quad, then drawn behind a sphere and lighting it with room.
TEST_F(SceneRenderGL, ASkyMadeWhileTheDeviceHasNoRoomShowsAndLightsOnceItHas)
{
    // After a reset the scene has a sky object with a box, as the backdrop test below asserts.
    mScene->reset();
    addMesh(sphere());
    mOptions.mDrawSky = true;
    openPreviewSkyBehindASphere();
    // The reference frame, with the sky made while there was room.
    render();
    const Picture made = colour();
    {
        // The lack of room lasts only while the sky is opened; it is gone again before the next
        // frame.
        const NoDeviceRoom noRoom;
        openPreviewSkyBehindASphere();
    }
    render();
    // The first frame with room must make what the sky lacked and look as the reference does.
    EXPECT_LT(differenceSeen(colour(), made), 0.002f);
}

// A sky the device refused textures of for memory, by its own check or by
// the driver, makes at the first frame after room was freed only the
// textures it lacks, and is drawn behind a sphere and lights it as one made
// with room.
TEST_F(SceneRenderGL, ASkyRefusedTexturesForMemoryMakesWhatItLacksOnceThereIsRoom)
{
    constexpr int64_t sMiB = int64_t(1) << 20;
    mScene->reset();
    addMesh(sphere());
    mOptions.mDrawSky = true;
    // The sky's textures with room, all of one cube image, and each one's
    // uploads.
    unsigned textures = 0, uploads = 0;
    {
        // Only the calls made while the sky is opened with room are counted.
        const GLCallRecorder calls;
        openPreviewSkyBehindASphere();
        textures = unsigned(calls.count("glGenTextures"));
        // Every texture is one cube image, so each gets the same number of uploads; for example 3
        // textures and 18 uploads give 6 each. The guard avoids dividing by zero when nothing was
        // made.
        uploads = textures ? unsigned(calls.count("glTexImage2D")) / textures : 0;
    }
    // At least three textures are needed for the last way to leave some made and one refused.
    ASSERT_GE(textures, 3u);
    render();
    const Picture made = colour();
    const struct
    {
        const char* name;
        int64_t room;
        bool byTheDriver;
        // Counted in textures; the refusal below turns it into uploads, so that many whole
        // textures go through first.
        unsigned madeFirst; // before the refusal
    } ways[] = {
        {"all refused by the check", -1, false, 0},
        {"all refused by the driver", 8 * sMiB, true, 0},
        {"the last refused by the driver", 8 * sMiB, true, textures - 1},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The short room lasts through the opening and the three frames below, until leave frees
        // it.
        DeviceRoom room(way.room);
        {
            // Optional, so only the driver ways install a refusal, and it ends with this block
            // before any frame is drawn.
            std::optional<DriverRefusal> refusal;
            if (way.byTheDriver)
                refusal.emplace(DriverRefusal::STEP_TEXTURE, way.madeFirst * uploads);
            openPreviewSkyBehindASphere();
        }
        // Frames drawn while room is still short, each after a clock tick.
        for (int i = 0; i < 3; ++i) {
            vesk::AppClock::tick(-1.0f);
            render();
        }
        // Frees room, so the next frame can make what the sky lacks.
        room.leave(400 * sMiB);
        vesk::AppClock::tick(-1.0f);
        // Only the first frame with room is recorded.
        const GLCallRecorder calls;
        render();
        // All textures are made again when every one was refused, and only one when only the last
        // was.
        EXPECT_EQ(calls.count("glGenTextures"), textures - way.madeFirst);
        EXPECT_LT(differenceSeen(colour(), made), 0.002f);
    }
}

// A back wall, a ground plane and three unit spheres resting on it under
// the default sky, every object's transform and the camera's place scaled
// by 1, 100 and 1000, with occlusion at a size in step: large node scales
// (a model made in centimetres) look as the model at its own size.
TEST_F(SceneRenderGL, AScaledTransformShadesAsTheSceneAtItsOwnSize)
{
    useSky(vesk::SkyBoxSceneObject::sDefaultSkyPath);
    // A back wall at z = -2, a ground plane turned a quarter turn about axis 0 at y = -1, and
    // three spheres at their own x and z.
    const struct Part
    {
        vesk::SmartReference<vesk::Mesh> mesh;
        float x, y, z, degrees;
    } parts[] = {
        {square(4.0f), 0.0f, 1.0f, -2.0f, 0.0f},  {square(4.0f), 0.0f, -1.0f, 1.0f, -90.0f},
        {sphere(), -2.2f, 0.0f, -0.6f, 0.0f},     {sphere(), 0.0f, 0.0f, 0.0f, 0.0f},
        {sphere(), 2.2f, 0.0f, -1.0f, 0.0f},
    };
    for (const Part& part : parts)
        addMesh(part.mesh);
    for (bool occlusion : {false, true}) {
        SCOPED_TRACE(occlusion ? "with occlusion" : "without occlusion");
        Picture pictures[3];
        const float scales[3] = {1.0f, 100.0f, 1000.0f};
        for (int i = 0; i < 3; ++i) {
            const float s = scales[i];
            for (size_t k = 0; k < std::size(parts); ++k) {
                // The translation is scaled with the scene so the gaps between objects grow with
                // it.
                vesk::matrix world = translation(s * parts[k].x, s * parts[k].y, s * parts[k].z);
                world.rotate(parts[k].degrees, 0);
                // The view matrix layout puts translation in entries 12 to 14, so entries 0 to 11
                // are the basis columns; scaling them scales each object by s without moving it
                // again.
                for (int c = 0; c < 12; ++c)
                    world[c] *= s;
                mMeshes[k]->mWorldMatrix = world;
                // World bounds are recomputed from the new matrix, since the z planes below are
                // found from them.
                mMeshes[k]->mWorldBounds = world * mMeshes[k]->mLocalBounds;
            }
            // The camera moves back by the same factor, so each scale frames the same picture.
            mOptions.mView.mTransform = translation(0.0f, 0.0f, s * sEyeDistance);
            mOptions.mOcclusion = occlusion;
            mOptions.mOcclusionSize = 0.3f * s;
            // Near and far planes are refitted to the scaled scene; without this each scale would
            // keep the previous scale's depth range.
            mScene->findOptimalZPlanes(mOptions.mView);
            render();
            pictures[i] = colour();
        }
        // Scales 100 and 1000 are each compared with scale 1.
        for (int i = 1; i < 3; ++i)
            EXPECT_LE(differenceSeen(pictures[0], pictures[i]), 0.01f) << "at " << scales[i];
    }
}

TEST_F(SceneRenderGL, TheBackdropComesFromTheSkyObjectEvenWhileItIsHidden)
{
    mScene->reset();
    ASSERT_TRUE(mScene->mSky && mScene->mSky->mSkyBox);
    // The sky object is hidden, yet its box must still give the backdrop once drawing the sky is
    // asked for.
    mScene->mSky->setHidden(true, true);
    addMesh(sphere());
    render();
    const Picture without = colour();
    mOptions.mDrawSky = true;
    render();
    const Picture with = colour();
    const int cx = sWidth / 2, cy = sHeight / 2;
    // The sphere stays in front of the backdrop.
    EXPECT_FALSE(differs(without, with, cx, cy));
    // Columns 2 and sWidth - 3 lie beside the sphere. Rows are checked every fourth one, so the
    // count must equal sHeight / 4; that holds when sHeight is a multiple of 4, since the loop
    // visits ceil(sHeight / 4) rows.
    int backdrop = 0;
    for (int y = 0; y < sHeight; y += 4)
        backdrop += differs(without, with, 2, y) && differs(without, with, sWidth - 3, y);
    EXPECT_EQ(backdrop, sHeight / 4);
}

TEST_F(SceneRenderGL, ASkyObjectWithoutASkyShowsTheClearColour)
{
    mScene->reset();
    ASSERT_TRUE(mScene->mSky);
    // The sky object stays, but with no box behind it nothing but the clear colour may show.
    mScene->mSky->mSkyBox = nullptr;
    mOptions.mDrawSky = true;
    render();
    const float clear[3] = {mOptions.mClearColor.x, mOptions.mClearColor.y, mOptions.mClearColor.z};
    expectEverywhere(colour(), clear, 0.002f);
}

TEST_F(SceneRenderGL, ABackFacingPlaneShowsOnlyWhenDoubleSided)
{
    useSky(sPreviewSkyPath);
    vesk::matrix turned;
    // A half turn about axis 1 turns the square's front away from the eye.
    turned.setRotation(180.0f, 1);
    // A null material gives the mesh the default material.
    MeshRenderable& plane = addMesh(square(1.0f), nullptr, turned);
    const float clear[3] = {mOptions.mClearColor.x, mOptions.mClearColor.y, mOptions.mClearColor.z};
    // Culling must hold in both paths, with and without the prepass.
    for (bool prepass : {false, true}) {
        SCOPED_TRACE(prepass ? "after a prepass" : "without a prepass");
        mOptions.mNeedsDepth = prepass;
        plane.mCullBackFaces = true;
        render();
        EXPECT_TRUE(rgbNear(colour().at(sWidth / 2, sHeight / 2), clear, 0.002f));
        plane.mCullBackFaces = false;
        render();
        EXPECT_FALSE(rgbNear(colour().at(sWidth / 2, sHeight / 2), clear, 0.002f));
    }
}

TEST_F(SceneRenderGL, WireframeLinesTakeTheWireColourAtItsOpacity)
{
    useSky(sPreviewSkyPath);
    addMesh(square(1.0f));
    render();
    const Picture shaded = colour();
    mOptions.mWireframe = true;
    // Red at half opacity, so each line pixel is expected halfway between the shading and red, or
    // three quarters towards red where two lines meet.
    mOptions.mWireColor = vect(1.0f, 0.0f, 0.0f, 0.5f);
    render();
    const Picture wired = colour();
    const float wire[3] = {1.0f, 0.0f, 0.0f};
    int lines = 0, wrong = 0;
    for (int y = 0; y < sHeight; ++y)
        for (int x = 0; x < sWidth; ++x) {
            // Only pixels the wireframe changed are counted as lines.
            if (!differs(shaded, wired, x, y))
                continue;
            ++lines;
            wrong += !nearOnceOrTwice(wired.at(x, y), shaded.at(x, y),
                                      [&](const float* under, float* out) { blend(under, wire, 0.5f, out); });
        }
    // Four edges and a diagonal of a square about 39 pixels wide.
    EXPECT_GT(lines, 150);
    // Four edges of about 39 pixels and a diagonal give roughly 195 line pixels, well inside 150
    // to 400.
    EXPECT_LT(lines, 400);
    EXPECT_EQ(wrong, 0);
    // Between the lines the shading stays.
    EXPECT_FALSE(differs(shaded, wired, sWidth / 2 + 8, sHeight / 2 - 8));
}

// The selected square at z = 0, its left half behind an occluder at z = 1.
class SelectionHighlightGL : public SceneRenderGL
{
protected:
    // Every time in the tests below is an offset from this selection time.
    static constexpr double sSelectionTime = 100.0;
    // The faint colour is exactly half the bright one in each channel.
    static constexpr float sFaint[3] = {0.275f, 0.5f, 0.175f};
    static constexpr float sBright[3] = {0.55f, 1.0f, 0.35f};

    void SetUp() override
    {
        SceneRenderGL::SetUp();
        useSky(sPreviewSkyPath);
        // The selected square sits at z = 0 with the default material.
        mScene->mSelectedRenderables.push_back(&addMesh(square(1.0f)));
        // The occluder is moved one unit left and towards the eye, so it covers the selected
        // square's left half.
        addMesh(square(1.0f), nullptr, translation(-1.0f, 0.0f, 1.0f));
        mScene->mSelectionTime = sSelectionTime;
        mOptions.mSelectionHighlight = true;
    }

    Picture renderAt(double t)
    {
        // The clock is set only for this one frame and given back before the picture is read.
        ClockAt clock(sSelectionTime + t);
        render();
        return colour();
    }

    // Checks the highlight's pixels against the two layers at their
    // alphas; the occluder ends at pixel column 48.
    void expectLayers(const Picture& plain, const Picture& lit, float faintAlpha, float brightAlpha)
    {
        int hidden = 0, visible = 0, wrong = 0;
        for (int y = 0; y < sHeight; ++y)
            for (int x = 0; x < sWidth; ++x) {
                // Columns 46 to 50, around the occluder's edge at 48, are skipped because pixels
                // there mix both sides.
                if (!differs(plain, lit, x, y) || (x > 45 && x < 51))
                    continue;
                (x > 50 ? visible : hidden)++;
                wrong += !nearOnceOrTwice(lit.at(x, y), plain.at(x, y), [&](const float* under, float* out) {
                    blend(under, sFaint, faintAlpha, out);
                    if (x > 50)
                        blend(out, sBright, brightAlpha, out);
                });
            }
        // At the faded alpha of 0.07 / 16 = 0.0044, faint green at 0.5 moves a hidden pixel by
        // about 0.0022, close to the 0.002 tolerance, so hidden pixels are counted only for a
        // stronger faint layer.
        if (faintAlpha > 0.01f) {
            EXPECT_GT(hidden, 20);
        }
        EXPECT_GT(visible, 40);
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(SelectionHighlightGL, TheFaintLayerShowsThroughAndTheBrightOneOnlyWhereVisible)
{
    // Five time units after the selection the highlight is gone, which makes this the plain
    // picture.
    const Picture plain = renderAt(5.0);
    expectLayers(plain, renderAt(0.0), 0.07f, 0.75f);
}

TEST_F(SelectionHighlightGL, FadesToASixteenthHalfwayThrough)
{
    const Picture plain = renderAt(5.0);
    // Both layers' alphas fade by the same factor of sixteen at 0.75.
    expectLayers(plain, renderAt(0.75), 0.07f / 16.0f, 0.75f / 16.0f);
}

TEST_F(SelectionHighlightGL, ShowsNothingBeforeTheSelectionOrAfterItsTime)
{
    const Picture plain = renderAt(5.0);
    // Just before the selection and at 1.5, both outside the highlight's time.
    for (double t : {-0.01, 1.5}) {
        SCOPED_TRACE(t);
        const Picture lit = renderAt(t);
        int changed = 0;
        for (int y = 0; y < sHeight; ++y)
            for (int x = 0; x < sWidth; ++x)
                changed += differs(plain, lit, x, y);
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(SelectionHighlightGL, ASelectedObjectWithoutAMeshOrMaterialDrawsNothing)
{
    // Wireframe and prepass are on, so every pass that could draw a selected record gets the
    // chance.
    mOptions.mWireframe = true;
    mOptions.mNeedsDepth = true;
    // The plain picture already holds the first square's highlight, so any change comes from the
    // two records added below.
    const Picture plain = renderAt(0.0);
    // A null mesh gives the record no buffer, as the next line checks.
    MeshRenderable& empty = addMesh(nullptr);
    EXPECT_FALSE(empty.mMeshBuffer);
    MeshRenderable& bare = addMesh(square(0.5f));
    bare.mMaterial = nullptr;
    mScene->mSelectedRenderables.push_back(&empty);
    mScene->mSelectedRenderables.push_back(&bare);
    const Picture lit = renderAt(0.0);
    int changed = 0;
    for (int y = 0; y < sHeight; ++y)
        for (int x = 0; x < sWidth; ++x)
            changed += differs(plain, lit, x, y);
    EXPECT_EQ(changed, 0);
}

TEST_F(SceneRenderGL, TheGizmoIsDrawnWhereTheAttachedOriginProjects)
{
    mScene->reset();
    // A group placed at world (1, 0.5, 0), the origin the transform handle is attached to.
    SmartReference<vesk::SceneObject> group(new vesk::GroupSceneObject(mScene.get()));
    group->mLocalMatrix.setColumn(3, vect(1.0f, 0.5f, 0.0f, 1.0f));
    mScene->mRoot->addChild(group.get());
    mScene->mTransformHandle.attach({group});
    const struct {
        float extra;
        // The pixel the origin lands in: a world x of 1 is 15.5 pixels
        // right of the centre, y 0.5 is 7.7 above it.
        int x, y;
    } cases[] = {{0.0f, 63, 39}, {-0.5f, 55, 39}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.extra);
        mOptions.mExtraWorldMatrix = translation(test.extra, 0.0f, 0.0f);
        render();
        const Picture before = colour();
        // The overlay is drawn into the scene frame buffer, so it lands in the picture colour()
        // reads.
        cpr::Render::setFrameBuffer(&mRenderer->mBacking.mSceneFrameBuffer);
        mRenderer->renderUIOverlay(mOptions, *mScene);
        // The overlay must leave the matrix mode at model.
        EXPECT_EQ(cpr::Mat::getMode(), cpr::Mat::MODE_MODEL);
        const Picture after = colour();
        // The X arrow runs right from the origin in red.
        // The X arrow runs right from the origin, the Y arrow up.
        int alongX = 0, alongY = 0;
        // Steps start at 2 to pass the pixels at the origin itself; eight of the nine steps along
        // each arrow must change.
        for (int step = 2; step <= 10; ++step) {
            alongX += differs(before, after, test.x + step, test.y);
            alongY += differs(before, after, test.x, test.y + step);
        }
        EXPECT_GE(alongX, 8);
        EXPECT_GE(alongY, 8);
        // The point mirrored through the centre lies away from both arrows and must stay as it
        // was.
        EXPECT_FALSE(differs(before, after, sWidth - 1 - test.x, sHeight - 1 - test.y));
    }
}

TEST_F(SceneRenderGL, SortsPrepassUsersFrontToBackThenTheRestBackToFront)
{
    const SmartReference<vesk::MaterialResource> added =
        material("added", (std::string(vesk::MaterialResource::sDefaultText) +
                           "\n@Sub SRTransparency = SRTransparencyAdd\n@End\n").c_str());
    // Additive transparency has no depth-normal shader, so these meshes belong to the
    // back-to-front group.
    ASSERT_FALSE(added->usesPass(vesk::PASS_DEPTH_NORMAL));
    // Opaque at z = 0, 2 and -3, added at 1 and -1, listed in that order.
    const struct {
        float z;
        bool opaque;
    } meshes[] = {{0.0f, true}, {1.0f, false}, {2.0f, true}, {-1.0f, false}, {-3.0f, true}};
    std::vector<const MeshRenderable*> list;
    for (const auto& mesh : meshes)
        list.push_back(&addMesh(square(0.5f), mesh.opaque ? nullptr : added, translation(0.0f, 0.0f, mesh.z)));
    vesk::View along = mOptions.mView;
    vesk::View against = mOptions.mView;
    against.mTransform.setRotation(180.0f, 1);
    const struct {
        const char* name;
        const vesk::View& view;
        std::vector<int> order;
    } cases[] = {
        {"looking down -z", along, {2, 0, 4, 3, 1}},
        {"looking down +z", against, {4, 0, 2, 1, 3}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<const MeshRenderable*> expected;
        for (int index : test.order)
            expected.push_back(list[size_t(index)]);
        // Starts with a stale entry, to show that sorting replaces the output rather than adding
        // to it.
        std::vector<const MeshRenderable*> sorted = {list[0]};
        mRenderer->sortMeshes(test.view, list, sorted);
        EXPECT_EQ(sorted, expected);
        std::vector<const MeshRenderable*> inPlace = list;
        // The same vector as input and output must sort as well as separate ones do.
        mRenderer->sortMeshes(test.view, inPlace, inPlace);
        EXPECT_EQ(inPlace, expected);
    }
}

TEST_F(SceneRenderGL, ThePrepassRunsWhenLightsOrOptionsNeedDepth)
{
    const SmartReference<vesk::TextureResource> gel =
        vesk::TextureResource::create("data/texture/white.tga", cpr::TextureDesc(), 0);
    ASSERT_TRUE(gel);
    const struct {
        const char* name;
        bool sky;
        int lightType;
        std::function<void(vesk::Light&, vesk::SceneRenderOptions&)> change;
        bool prepass;
    } cases[] = {
        {"nothing", true, -1, nullptr, false},
        {"a plain point light", true, vesk::Light::LIGHT_POINT, nullptr, false},
        {"a plain directional light", true, vesk::Light::LIGHT_DIRECTIONAL, nullptr, false},
        {"a gel", true, vesk::Light::LIGHT_POINT, [&](vesk::Light& l, auto&) { l.mGel = gel; }, true},
        {"shadows", true, vesk::Light::LIGHT_DIRECTIONAL, [](vesk::Light& l, auto&) { l.mCastShadows = true; },
         true},
        {"a spot light", true, vesk::Light::LIGHT_SPOT, nullptr, true},
        {"occlusion at strength 0", true, -1,
         [](auto&, vesk::SceneRenderOptions& o) {
             o.mOcclusion = true;
             o.mOcclusionStrength = 0.0f;
         },
         true},
        {"local reflections", true, -1, [](auto&, vesk::SceneRenderOptions& o) { o.mLocalReflections = true; }, true},
        {"needs depth", true, -1, [](auto&, vesk::SceneRenderOptions& o) { o.mNeedsDepth = true; }, true},
        {"no sky and a plain point light", false, vesk::Light::LIGHT_POINT, nullptr, true},
        {"no sky and no light", false, -1, nullptr, false},
    };
    addMesh(square(1.0f));
    render();
    // The options after one frame, put back before each case so cases do not add up.
    const vesk::SceneRenderOptions defaults = mOptions;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        mOptions = defaults;
        // A local light added by address; it is removed at the end of each case, before the local
        // goes away.
        vesk::Light light;
        if (test.lightType >= 0) {
            light.mType = test.lightType;
            mScene->addLight(&light);
        }
        if (test.change)
            test.change(light, mOptions);
        // A blank sky, or none, as the case asks.
        mScene->mActiveSky = test.sky ? SkyBoxResource::create(sBlankSkyPath) : nullptr;
        // A depth no prepass writes.
        cpr::Render::setFrameBuffer(&mRenderer->mBacking.mGeometryFrameBuffer);
        cpr::Render::setClearColor(7.0f, 7.0f, 7.0f, 7.0f);
        cpr::Render::clear(cpr::CLEAR_COLOR);
        render();
        EXPECT_EQ(mRenderer->needsPrepass(mOptions, *mScene), test.prepass);
        EXPECT_NEAR(linearDepth().at(sWidth / 2, sHeight / 2)[0], test.prepass ? sEyeDistance : 7.0f, 1e-4f);
        mScene->removeLight(&light);
    }
}

TEST_F(SceneRenderGL, APreviewRendererNeverRunsThePrepass)
{
    // A renderer made with true, which must refuse the prepass whatever lights and options ask for
    // it.
    const SmartReference<SceneRender> preview(new SceneRender(true));
    vesk::Light spot;
    spot.mType = vesk::Light::LIGHT_SPOT;
    spot.mCastShadows = true;
    mScene->addLight(&spot);
    mOptions.mNeedsDepth = true;
    mOptions.mOcclusion = true;
    EXPECT_FALSE(preview->needsPrepass(mOptions, *mScene));
    addMesh(square(1.0f));
    preview->render(mOptions, *mScene);
    // Never needing the prepass, it never makes a shadow map texture either.
    EXPECT_FALSE(preview->mBacking.mShadowMapTexture.valid(false));
    mScene->removeLight(&spot);
}

// The prepass draws the meshes whose material has a shader for it, the image
// light every mesh, offset towards the eye after a prepass; records without
// a buffer or a material draw in neither.
TEST_F(SceneRenderGL, EachPassDrawsTheMeshesItsMaterialsBindFor)
{
    useSky(sBlankSkyPath);
    const SmartReference<vesk::MaterialResource> added =
        material("added", (std::string(vesk::MaterialResource::sDefaultText) +
                           "\n@Sub SRTransparency = SRTransparencyAdd\n@End\n").c_str());
    addMesh(square(0.5f));
    addMesh(square(0.5f), nullptr, translation(1.0f, 0.0f, 0.0f));
    addMesh(square(0.5f), added, translation(-1.0f, 0.0f, 0.0f));
    addMesh(nullptr);
    // Of the five records, one has no buffer and this one has no material; neither may draw.
    addMesh(square(0.5f)).mMaterial = nullptr;
    const struct {
        bool prepass;
        size_t draws;
        size_t offsets;
    } cases[] = {{false, 3, 0}, {true, 5, 1}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.prepass);
        mOptions.mNeedsDepth = test.prepass;
        GLCallRecorder recorder;
        render();
        EXPECT_EQ(recorder.count("glDrawElements"), test.draws);
        EXPECT_EQ(recorder.count("glPolygonOffset"), test.offsets);
    }
}

TEST_F(SceneRenderGL, PassShadersLastReceivedTheFramesValues)
{
    useSky(sPreviewSkyPath);
    const SmartReference<vesk::MaterialResource> skin = material("skin", textWithDiffusion("SRDiffusionSkin").c_str());
    const MeshRenderable& ball = addMesh(sphere(), skin, translation(0.5f, 0.0f, 0.0f));
    mOptions.mWireframe = true;
    mOptions.mWireColor = vect(0.25f, 0.5f, 0.75f, 0.4f);
    render();
    cpr::Shader& image = skin->getShader(vesk::PASS_IMAGE_LIGHT)->getShader();
    const vesk::SkyLight& sky = *mScene->mActiveSky;
    const float b = sky.mBrightness;
    // Brightness goes into red, green and blue, with 1 last.
    const float* coefficients = sky.mDiffuseEncoding.getShaderParams(b, b, b, 1.0f);
    // Four floats per coefficient.
    const size_t count = vesk::SphereEncoding::sCoefficientCount * 4;
    EXPECT_EQ(readUniform(image, "uDiffuseLightSphere", count, 4), std::vector<float>(coefficients, coefficients + count));
    const float extent = vesk::SubroutineValues::meshExtent(ball.mLocalBounds);
    ASSERT_GT(extent, 0.0f);
    // An exact comparison: the frame must compute the scale as 0.1 times the square root of the
    // local bounds' extent; the translation does not touch local bounds.
    EXPECT_EQ(readUniform(image, "uMeshScale", 1), std::vector<float>{0.1f * std::sqrt(extent)});
    cpr::Shader& wire = skin->getShader(vesk::PASS_WIREFRAME)->getShader();
    EXPECT_EQ(readUniform(wire, "uWireframeColor", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.4f}));
}

TEST_F(SceneRenderGL, AFrameLeavesTheDeviceAsItFoundIt)
{
    useSky(sPreviewSkyPath);
    // Drawn with both faces, and selected on the next line, so the highlight pass draws it too.
    addMesh(square(1.0f)).mCullBackFaces = false;
    mScene->mSelectedRenderables.push_back(mMeshes.back().get());
    // Drawn last, a mirrored square leaves the winding turned unless the
    // frame turns it back.
    vesk::matrix mirrored;
    // Flipping x reverses the triangles' winding.
    mirrored[0] = -1.0f;
    mScene->mSelectedRenderables.push_back(&addMesh(square(0.5f), nullptr, mirrored));
    mOptions.mNeedsDepth = true;
    mOptions.mWireframe = true;
    mOptions.mSelectionHighlight = true;
    // Set to the selection time so the highlight draws in this frame.
    ClockAt clock(mScene->mSelectionTime);
    // Matrices no frame would use, loaded so that restoring them can be checked; the view's
    // translation sits in entries 12 to 14.
    const float projection[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::load(projection);
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    cpr::Mat::load(view);
    ErrorRecorder errors;
    render();
    EXPECT_EQ(errors.messages(), std::vector<std::string>{});
    EXPECT_EQ(cpr::Mat::getMode(), cpr::Mat::MODE_MODEL);
    EXPECT_EQ(std::vector<float>(cpr::Mat::getProjection(), cpr::Mat::getProjection() + 16),
              std::vector<float>(projection, projection + 16));
    EXPECT_EQ(std::vector<float>(cpr::Mat::getView(), cpr::Mat::getView() + 16), std::vector<float>(view, view + 16));
    GLint frameBuffer = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frameBuffer);
    EXPECT_EQ(frameBuffer, 0);
    // Each state stack is back at its default entry: a pop is refused.
    cpr::Render::popBlendState();
    cpr::Render::popRasterState();
    cpr::Render::popDepthStencilState();
    EXPECT_EQ(errors.messages().size(), 3u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_TRUE(depthWrite);
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_EQ(frontFace, GL_CCW);
}

TEST_F(SceneRenderGL, TargetsAreMadeOnceForASizeAndTheShadowMapFollowsItsSetting)
{
    addMesh(square(1.0f));
    render();
    const unsigned limit = cpr::Render::getContext()->maxTextureSize;
    // The default shadow map is 1536 wide unless the device's largest texture is smaller.
    EXPECT_EQ(mRenderer->mBacking.mShadowMapTexture.getDesc().width, std::min(1536u, limit));
    {
        // A second frame at the same size and settings makes no textures or renderbuffers.
        GLCallRecorder recorder;
        render();
        EXPECT_EQ(recorder.count("glGenTextures") + recorder.count("glGenRenderbuffers"), 0u);
    }
    mOptions.mHighResShadows = true;
    {
        GLCallRecorder recorder;
        // Switching to high resolution remakes only the shadow map's texture and renderbuffer.
        render();
        EXPECT_EQ(recorder.count("glGenTextures"), 1u);
        EXPECT_EQ(recorder.count("glGenRenderbuffers"), 1u);
    }
    EXPECT_EQ(mRenderer->mBacking.mShadowMapTexture.getDesc().width, std::min(4096u, limit));
}

TEST_F(SceneRenderGL, AViewTheDeviceCannotHoldRendersNothing)
{
    addMesh(square(1.0f));
    // A width of zero and one past the device's largest texture; only the width changes.
    for (uint32_t size : {0u, cpr::Render::getContext()->maxTextureSize + 1}) {
        SCOPED_TRACE(size);
        mOptions.mView.mWidth = size;
        ErrorRecorder errors;
        GLCallRecorder recorder;
        render();
        // Not a single GL call, no error, and no targets left sized.
        EXPECT_EQ(recorder.calls(), std::vector<std::string>{});
        EXPECT_EQ(errors.messages(), std::vector<std::string>{});
        EXPECT_FALSE(mRenderer->mBacking.isSized());
    }
}

// The device without the packed colour and 8-bit targets falls back to
// half floats and BGRA8; the picture stays the same.
TEST_F(SceneRenderGL, TheImageLightPictureSurvivesTheFormatFallbacks)
{
    useSky(sPreviewSkyPath);
    addMesh(sphere());
    render();
    const Picture packed = colour();
    // Declared before the format flags change below.
    ContextChange restore;
    cpr::Context* context = cpr::Render::getContext();
    context->formats[cpr::PIXEL_FORMAT_R11G11B10F].renderTarget = false;
    context->formats[cpr::PIXEL_FORMAT_R8].renderTarget = false;
    // A fresh renderer chooses its target formats again; the old one's targets were made with the
    // packed format.
    mRenderer = new SceneRender(false);
    render();
    ASSERT_EQ(mRenderer->mBacking.mSceneColorTexture.getDesc().format, cpr::PIXEL_FORMAT_RGBAF16);
    const Picture half = colour();
    int wrong = 0;
    for (int y = 0; y < sHeight; ++y)
        for (int x = 0; x < sWidth; ++x)
            wrong += !rgbNear(half.at(x, y), packed.at(x, y), 0.01f);
    EXPECT_EQ(wrong, 0);
}

} // namespace corvane_test
