// The viewport guides as a person sees them, drawn as the viewport draws
// them: a frame of the scene, then the guides into its colour against its
// depth. The eye sits on +Z looking down -Z at the origin.
#include "corvane/render/UIGuideRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "render/OverlayFixtures.h"
#include "support/GLCallRecorder.h"
#include "support/NoDeviceRoom.h"

namespace corvane_test {
namespace {

using vesk::CameraSceneObject;
using vesk::Light;
using vesk::matrix;
using vesk::SmartReference;
using vesk::UIGuideRender;
using vesk::vect;

// Distance from the eye to the origin along +Z; pixelsPerUnit, the arrow length and the frustum
// scale below all assume the origin lies this far from the eye.
constexpr float sEye = 10.0f;
// Guides keep one size on screen, so a narrow field makes the view's few
// pixels show their lines wide and whole.
constexpr float sNarrowField = 5.0f;
// Icons this small leave the lines around them to be seen.
constexpr float sTinyIcons = 0.01f;

// A frame at the position whose -Z axis points along the direction.
matrix facing(const vect& position, const vect& minusZ)
{
    // The frame's +Z is the negated direction, made unit length, so that its -Z points along the
    // direction given.
    const vect z = vect(-minusZ.x, -minusZ.y, -minusZ.z, 0.0f).getUnit();
    // A near-vertical z would be almost parallel to +Y and make the cross product below vanish, so
    // world X serves as the up hint then.
    const vect up = std::fabs(z.y) > 0.99f ? vect(1.0f, 0.0f, 0.0f, 0.0f) : vect(0.0f, 1.0f, 0.0f, 0.0f);
    // For sAlongX this gives z = (-1, 0, 0), x = (0, 1, 0) × z = (0, 0, 1) and y = z × x = (0, 1,
    // 0); for sAwayFromEye it gives the identity axes.
    const vect x = up.cross(z).getUnit(), y = z.cross(x);
    matrix m;
    m.setColumn(0, x);
    m.setColumn(1, y);
    m.setColumn(2, z);
    // The fourth column carries the position with w = 1, so the frame translates points as well as
    // turning them.
    m.setColumn(3, vect(position.x, position.y, position.z, 1.0f));
    return m;
}

const vect sOrigin(0.0f, 0.0f, 0.0f);
// Directions carry w = 0, unlike sOrigin, so that facing and the frames it builds never treat them
// as points.
const vect sAlongX(1.0f, 0.0f, 0.0f, 0.0f);
const vect sAwayFromEye(0.0f, 0.0f, -1.0f, 0.0f);

// A pixel counts as drawn when its red, green and blue sum past 0.05, which is above the empty
// scene's background and below the faint guide lines.
bool lit(const float* rgba)
{
    return rgba[0] + rgba[1] + rgba[2] > 0.05f;
}

class UIGuideRenderGL : public OverlayGL
{
public:
    void SetUp() override
    {
        OverlayGL::SetUp();
        // Lights from the case before are released here, after OverlayGL::SetUp has made a fresh
        // scene, so a new case starts without them.
        mLights.clear();
        // The eye sits sEye along +Z with the identity orientation, so it looks down -Z at the
        // origin.
        mOptions.mView.mTransform = translation(0.0f, 0.0f, sEye);
        mOptions.mView.mFieldOfView = 20.0f;
    }

    // A fresh fixture for the next case of a table; the case before is
    // checked and its picture kept as for a whole test.
    void nextCase()
    {
        TearDown();
        SetUp();
    }

    Light& addLight(int32_t type, const matrix& world, const vect& rgb = vect(1.0f, 1.0f, 1.0f))
    {
        // The scene is handed only a raw pointer, so mLights keeps each light alive for as long as
        // the fixture lasts.
        mLights.emplace_back(new Light);
        Light& light = *mLights.back();
        light.mType = type;
        light.mWorldMatrix = world;
        light.mColor[0] = rgb.x;
        light.mColor[1] = rgb.y;
        light.mColor[2] = rgb.z;
        mScene->addLight(&light);
        return light;
    }

    CameraSceneObject& addCamera(const matrix& world, float fieldOfView = 10.0f, bool hidden = false)
    {
        SmartReference<CameraSceneObject> camera(new CameraSceneObject(mScene.get()));
        // The camera is parented under the scene root before its transform, field and visibility
        // are set, so the guides find it by walking the scene.
        mScene->mRoot->addChild(camera.get());
        camera->setWorldTransform(world);
        camera->setFieldOfView(fieldOfView);
        camera->setHidden(hidden, true);
        return *camera;
    }

    // The frame with the guides over it.
    Picture drawGuides(float scale)
    {
        // The scene frame is drawn first so that the guides are tested against its depth and
        // blended into its colour.
        render();
        mRenderer->renderUI(mOptions, *mScene, scale);
        return colour();
    }

    // The draws the guides make, by their vertex count.
    std::vector<std::string> guideDraws(float scale)
    {
        render();
        // The recorder is made after render(), so only the calls issued by renderUI are seen.
        const GLCallRecorder recorder;
        mRenderer->renderUI(mOptions, *mScene, scale);
        std::vector<std::string> draws;
        // rfind from position 0 is a prefix test: it keeps every call whose text starts with
        // glDrawArrays.
        for (const std::string& call : recorder.calls())
            if (call.rfind("glDrawArrays", 0) == 0)
                draws.push_back(call);
        return draws;
    }

    // Pixels per world unit at the origin.
    float pixelsPerUnit() const
    {
        const float halfField = 0.5f * mOptions.mView.mFieldOfView * vesk::MathUtil::sDegreesToRadians;
        // Half the view height in pixels divided by the half-height of the world visible at
        // distance sEye; with the 5 degree narrow field, tan(2.5°) ≈ 0.0437, so one unit spans
        // about 1.15 × sHeight pixels.
        return 0.5f * float(sHeight) / (sEye * std::tan(halfField));
    }

    // Owns the lights given to the scene by addLight; SetUp empties it for each case.
    std::vector<SmartReference<Light>> mLights;
};

size_t countOf(const std::vector<std::string>& draws, unsigned vertices)
{
    // Mode 4 is GL_TRIANGLES, drawn from vertex 0; since icons and arrows both use 6 vertices, a
    // count by vertices cannot tell them apart.
    const std::string text = GLCallRecorder::format("glDrawArrays", 4, 0, vertices);
    return size_t(std::count(draws.begin(), draws.end(), text));
}

// The draws of one icon, one arrow, one cone and one frustum.
constexpr unsigned sIconVertices = 6, sArrowVertices = 6, sConeVertices = 96, sFrustumVertices = 48;

// Each object is set up alone in a fresh fixture, and the lit pixels are checked against a
// 16-pixel box around the view's centre, where the origin lands.
TEST_F(UIGuideRenderGL, EachKindOfObjectGetsItsGuides)
{
    enum Expect { NOTHING, ICON_ONLY, ICON_AND_LINES };
    using Setup = std::function<void(UIGuideRenderGL&)>;
    struct Case
    {
        const char* what;
        Setup setup;
        Expect expect;
    } cases[] = {
        {"no light, no camera", [](UIGuideRenderGL&) {}, NOTHING},
        {"a hidden camera", [](UIGuideRenderGL& t) { t.addCamera(facing(sOrigin, sAlongX), 10.0f, true); }, NOTHING},
        {"a point light", [](UIGuideRenderGL& t) { t.addLight(Light::LIGHT_POINT, facing(sOrigin, sAlongX)); },
         ICON_ONLY},
        {"a directional light",
         [](UIGuideRenderGL& t) { t.addLight(Light::LIGHT_DIRECTIONAL, facing(sOrigin, sAlongX)); }, ICON_AND_LINES},
        {"a spot light",
         [](UIGuideRenderGL& t) { t.addLight(Light::LIGHT_SPOT, facing(sOrigin, sAlongX)).mRadius = 0.5f; },
         ICON_AND_LINES},
        {"a camera", [](UIGuideRenderGL& t) { t.addCamera(facing(sOrigin, sAlongX)); }, ICON_AND_LINES},
    };
    mOptions.mView.mFieldOfView = sNarrowField;
    render();
    // The baseline frame of the empty scene, taken at the same narrow field, is what a case that
    // draws nothing must match pixel for pixel.
    const Picture without = colour();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextCase();
        // SetUp puts the field back to 20 degrees, so each case must narrow it again after
        // nextCase.
        mOptions.mView.mFieldOfView = sNarrowField;
        c.setup(*this);
        const Picture picture = drawGuides(0.5f);
        const Bounds bounds = boundsOf(picture, lit);
        // The icon: 16 pixels about the centre.
        const Bounds icon = {40, 24, 55, 39};
        switch (c.expect) {
        case NOTHING:
            EXPECT_TRUE(picture.rgba == without.rgba);
            break;
        case ICON_ONLY:
            EXPECT_NE(bounds, sNone);
            EXPECT_TRUE(bounds[0] >= icon[0] && bounds[1] >= icon[1] && bounds[2] <= icon[2] && bounds[3] <= icon[3]);
            break;
        case ICON_AND_LINES:
            // Every object faces +X, so its lines run right from the icon: nothing lies left of
            // the icon box, and more than 20 pixels lie past its right edge.
            EXPECT_GE(bounds[0], icon[0]);
            EXPECT_GT(bounds[2], icon[2] + 20);
            break;
        }
    }
}

TEST_F(UIGuideRenderGL, IconsShowTheLightsColourLiftedAndCamerasWhite)
{
    struct Case
    {
        const char* what;
        bool camera;
        vect color;
        // The light cases fit c × 0.8 + 0.2 per channel: black gives 0.2 grey and orange (1, 0.5,
        // 0) gives (1, 0.6, 0.2); a camera's icon is white whatever its colour.
        vect expected;
    } cases[] = {
        {"a black light", false, vect(0.0f, 0.0f, 0.0f), vect(0.2f, 0.2f, 0.2f)},
        {"an orange light", false, vect(1.0f, 0.5f, 0.0f), vect(1.0f, 0.6f, 0.2f)},
        {"a camera", true, vect(), vect(1.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextCase();
        if (c.camera)
            addCamera(facing(sOrigin, sAwayFromEye));
        else
            addLight(Light::LIGHT_POINT, facing(sOrigin, sAwayFromEye), c.color);
        const Picture picture = drawGuides(1.0f);
        // The brightest value of each channel over the whole frame is taken as the icon's colour,
        // since the empty scene around it is darker.
        float brightest[3] = {0.0f, 0.0f, 0.0f};
        for (int y = 0; y < sHeight; ++y)
            for (int x = 0; x < sWidth; ++x)
                for (int i = 0; i < 3; ++i)
                    brightest[i] = std::max(brightest[i], picture.at(x, y)[i]);
        // The packed float format keeps six bits of mantissa.
        EXPECT_NEAR(brightest[0], c.expected.x, 0.01f);
        EXPECT_NEAR(brightest[1], c.expected.y, 0.01f);
        EXPECT_NEAR(brightest[2], c.expected.z, 0.01f);
    }
}

TEST_F(UIGuideRenderGL, TheFirst128LightsGetIconsAndEveryLightItsLines)
{
    int directional = 0, spot = 0;
    for (int i = 0; i < 200; ++i) {
        // The type cycles through 0, 1 and 2, and the two counters tally how many lights of each
        // guided kind were made.
        const int32_t type = i % 3;
        directional += type == Light::LIGHT_DIRECTIONAL;
        spot += type == Light::LIGHT_SPOT;
        // The 200 lights sit on a 20 by 10 grid spaced 0.1 apart, from -1 to 0.9 in x and from
        // -0.5 to 0.4 in y.
        addLight(type, facing(vect(0.1f * float(i % 20 - 10), 0.1f * float(i / 20 - 5), 0.0f), sAlongX));
    }
    // The camera sits 2 units in front of the origin, facing away from the eye, so its frustum
    // lies in view.
    addCamera(facing(vect(0.0f, 0.0f, 2.0f), sAwayFromEye));
    const std::vector<std::string> draws = guideDraws(1.0f);
    // Icons stop at sMaxIcons, while every directional light still adds its 6-vertex arrow, which
    // this count cannot tell from an icon.
    EXPECT_EQ(countOf(draws, sIconVertices), UIGuideRender::sMaxIcons + size_t(directional));
    EXPECT_EQ(countOf(draws, sConeVertices), size_t(spot));
    EXPECT_EQ(countOf(draws, sFrustumVertices), 1u);
    // The total allows no other draws: the capped icons, one arrow per directional light, one cone
    // per spot and one frustum for the camera.
    EXPECT_EQ(draws.size(), UIGuideRender::sMaxIcons + size_t(directional + spot + 1));
}

TEST_F(UIGuideRenderGL, AnIconBehindANearerMeshIsHidden)
{
    for (bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "behind a square" : "in the open");
        nextCase();
        // A unit square at z = 5 lies between the eye at z = 10 and the light at the origin.
        if (mesh)
            addMesh(square(1.0f), nullptr, translation(0.0f, 0.0f, 5.0f));
        addLight(Light::LIGHT_POINT, facing(sOrigin, sAwayFromEye));
        render();
        const Picture without = colour();
        const Picture with = drawGuides(1.0f);
        // The pictures must match only when the square hides the icon, so the icon is tested
        // against the scene's depth.
        EXPECT_EQ(with.rgba == without.rgba, mesh);
    }
}

TEST_F(UIGuideRenderGL, AnIconIsSquareAndScaleTimesItsHeightInPixels)
{
    constexpr int size = 16;
    const float distances[] = {5.0f, 20.0f}, scales[] = {1.0f, 2.0f};
    for (float distance : distances)
        for (float scale : scales) {
            SCOPED_TRACE(testing::Message() << "distance " << distance << ", scale " << scale);
            nextCase();
            // A 16 by 16 opaque white image stands in for the point light's icon, so its drawn
            // size can be measured exactly.
            useTexture("data/gui/viewport/lightpoint.tga", paintedTexture(size, size, [](int, int) {
                           return std::array<uint8_t, 4>{255, 255, 255, 255};
                       }));
            // The light sits 5 or 20 units from the eye and off the centre, so the test shows the
            // size depends only on scale, not on depth or position.
            addLight(Light::LIGHT_POINT, facing(vect(0.3f, 0.2f, sEye - distance), sAwayFromEye));
            const Bounds bounds = boundsOf(drawGuides(scale), [](const float* rgba) { return rgba[0] > 0.5f; });
            // Both sides must come within a pixel of 16 × scale, so the icon keeps its square
            // shape.
            EXPECT_NEAR(bounds[2] - bounds[0] + 1, size * scale, 1.0f);
            EXPECT_NEAR(bounds[3] - bounds[1] + 1, size * scale, 1.0f);
            }
}

TEST_F(UIGuideRenderGL, ASpotsConeOpensWithItsAngleAndReachesItsRadius)
{
    struct Case
    {
        float radius;
        float angle;
    } cases[] = {{0.5f, 30.0f}, {0.5f, 90.0f}, {0.3f, 90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", angle " << c.angle);
        nextCase();
        mOptions.mView.mFieldOfView = sNarrowField;
        Light& spot = addLight(Light::LIGHT_SPOT, facing(sOrigin, sAlongX));
        spot.mRadius = c.radius;
        spot.mSpotAngle = c.angle;
        // So bright that the lines show almost to their faded ends.
        spot.mBrightness = 1e4f;
        // Tiny icons keep the icon from setting the bounds, which then come from the cone's lines
        // alone.
        const Bounds bounds = boundsOf(drawGuides(sTinyIcons), lit);
        const float reach = c.radius * pixelsPerUnit();
        // The half-opening is radius × sin(angle / 2): for radius 0.5 and angle 90 that is 0.5 ×
        // 0.707 ≈ 0.354 units, scaled to pixels.
        const float opening = c.radius * std::sin(0.5f * c.angle * vesk::MathUtil::sDegreesToRadians) * pixelsPerUnit();
        EXPECT_NEAR(float(bounds[2] + 1 - sWidth / 2), reach, 3.0f);
        EXPECT_NEAR(float(bounds[3] + 1 - sHeight / 2), opening, 2.0f);
        EXPECT_NEAR(float(sHeight / 2 - bounds[1]), opening, 2.0f);
        // The cone opens toward +X only, so nothing lies more than a pixel left of the light at
        // the centre.
        EXPECT_GE(bounds[0], sWidth / 2 - 1);
    }
}

TEST_F(UIGuideRenderGL, ADirectionalArrowPointsAlongTheLightsMinusZ)
{
    struct Case
    {
        const char* what;
        vect position;
        vect direction;
        // Which side of the light the arrow lies on: -1, 0 or 1 in x and y.
        int sideX, sideY;
    } cases[] = {
        {"right", vect(-0.4f, 0.0f, 0.0f), vect(1.0f, 0.0f, 0.0f, 0.0f), 1, 0},
        {"left", vect(0.4f, 0.0f, 0.0f), vect(-1.0f, 0.0f, 0.0f, 0.0f), -1, 0},
        {"up", vect(0.0f, -0.3f, 0.0f), vect(0.0f, 1.0f, 0.0f, 0.0f), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextCase();
        mOptions.mView.mFieldOfView = sNarrowField;
        addLight(Light::LIGHT_DIRECTIONAL, facing(c.position, c.direction));
        const Bounds bounds = boundsOf(drawGuides(sTinyIcons), lit);
        // These give the light's pixel position; the view's centre is the origin.
        const float x = float(sWidth / 2) + c.position.x * pixelsPerUnit();
        const float y = float(sHeight / 2) + c.position.y * pixelsPerUnit();
        // The arrow is a tenth of the eye's distance long.
        const float length = 0.1f * sEye * pixelsPerUnit();
        // The four reaches measure how far the lit bounds extend from the light's pixel to the
        // left, bottom, right and top, with y growing upward.
        const float reach[4] = {x - float(bounds[0]), y - float(bounds[1]), float(bounds[2] + 1) - x,
                                float(bounds[3] + 1) - y};
        const int sides[4] = {-c.sideX, -c.sideY, c.sideX, c.sideY};
        for (int i = 0; i < 4; ++i) {
            // On the arrow's side the lines must reach past the arrow length, capped at 20 pixels,
            // while every other side stays within 6 pixels of the light.
            if (sides[i] > 0)
                EXPECT_GT(reach[i], std::min(length, 20.0f)) << i;
            else
                EXPECT_LT(reach[i], 6.0f) << i;
        }
    }
}

TEST_F(UIGuideRenderGL, ACamerasFrustumFollowsTheCaptureAspectAndItsField)
{
    struct Case
    {
        const char* what;
        uint32_t captureWidth, captureHeight;
        float fieldOfView;
        float aspect;
    } cases[] = {
        {"wide capture", 1600, 900, 10.0f, 16.0f / 9.0f},
        {"square capture", 900, 900, 10.0f, 1.0f},
        {"wider field", 900, 900, 16.0f, 1.0f},
        {"a capture height of 0 counts as a square", 1600, 0, 10.0f, 1.0f},
    };
    // The far square of the frustum lies 0.2 x 10 units past the camera.
    constexpr float reach = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextCase();
        // A 3 degree view field makes the 2-unit frustum large on screen.
        mOptions.mView.mFieldOfView = 3.0f;
        mScene->mDocument->mCaptureWidth = c.captureWidth;
        mScene->mDocument->mCaptureHeight = c.captureHeight;
        // The camera at the origin looks away from the eye, so its far square is seen face-on.
        addCamera(facing(sOrigin, sAwayFromEye), c.fieldOfView);
        const Picture picture = drawGuides(sTinyIcons);
        const Bounds bounds = boundsOf(picture, lit);
        // The outline is white at 31/255 (more where lines cross).
        float brightest = 0.0f;
        for (int y = 0; y < sHeight; ++y)
            for (int x = 0; x < sWidth; ++x)
                brightest = std::max(brightest, picture.brightness(x, y));
        // 31/255 ≈ 0.122, so 0.11 leaves room for the precision of the stored colour.
        EXPECT_GE(brightest, 0.11f);
        // Seen from the eye, the far square is (sEye + reach) away.
        const float scale = pixelsPerUnit() * sEye / (sEye + reach);
        const float t = std::tan(0.5f * c.fieldOfView * vesk::MathUtil::sDegreesToRadians);
        // The far square is 2 × reach × tan(field / 2) units high and aspect times that wide; a
        // capture height of 0 gives an aspect of 1.
        EXPECT_NEAR(float(bounds[2] - bounds[0] + 1), 2.0f * reach * c.aspect * t * scale, 3.0f);
        EXPECT_NEAR(float(bounds[3] - bounds[1] + 1), 2.0f * reach * t * scale, 3.0f);
    }
}

TEST_F(UIGuideRenderGL, ASpotAtTheEyeGetsNoConeButTheOthersDo)
{
    // This spot sits exactly at the eye, facing down -Z.
    addLight(Light::LIGHT_SPOT, facing(vect(0.0f, 0.0f, sEye), sAwayFromEye));
    addLight(Light::LIGHT_SPOT, facing(sOrigin, sAlongX));
    const std::vector<std::string> draws = guideDraws(1.0f);
    EXPECT_EQ(countOf(draws, sIconVertices), 2u);
    EXPECT_EQ(countOf(draws, sConeVertices), 1u);
    const Picture picture = colour();
    // The frame read after the guides must hold no NaN or infinity, so the spot at the eye leaves
    // no broken values behind.
    EXPECT_TRUE(std::all_of(picture.rgba.begin(), picture.rgba.end(), [](float v) { return std::isfinite(v); }));
}

TEST_F(UIGuideRenderGL, ALightOfAnUnknownTypeGetsNoIcon)
{
    // Types outside the known ones, on both sides and far beyond them, must add no draw of any
    // kind.
    for (int32_t type : {-1, 3, 1000})
        addLight(type, facing(sOrigin, sAlongX));
    addLight(Light::LIGHT_POINT, facing(sOrigin, sAlongX));
    // Only the point light's one icon may be drawn.
    EXPECT_EQ(guideDraws(1.0f), std::vector<std::string>{GLCallRecorder::format("glDrawArrays", 4, 0, sIconVertices)});
}

TEST_F(UIGuideRenderGL, WithoutItsImagesTheLinesStillDraw)
{
    // Both the folder and forgetTextures are needed so that no cached icon image survives and none
    // can be loaded.
    const FolderWithoutGUIImages folder;
    forgetTextures();
    addLight(Light::LIGHT_SPOT, facing(sOrigin, sAlongX));
    addCamera(facing(vect(0.0f, 0.0f, 2.0f), sAwayFromEye));
    const std::vector<std::string> draws = guideDraws(1.0f);
    // With no icon images, only the icons go; the cone and the frustum are still drawn.
    EXPECT_EQ(countOf(draws, sIconVertices), 0u);
    EXPECT_EQ(countOf(draws, sConeVertices), 1u);
    EXPECT_EQ(countOf(draws, sFrustumVertices), 1u);
}

TEST_F(UIGuideRenderGL, GuidesMadeWhileTheDeviceHasNoRoomShowOnceItHas)
{
    addLight(Light::LIGHT_SPOT, facing(sOrigin, sAlongX));
    addLight(Light::LIGHT_DIRECTIONAL, facing(vect(0.5f, 0.5f, 0.0f), sAwayFromEye));
    addCamera(facing(vect(0.0f, 0.0f, 2.0f), sAwayFromEye));
    // The textures are forgotten first, so the reference frame is drawn with textures freshly
    // made.
    forgetTextures();
    const Picture made = drawGuides(1.0f);
    ASSERT_NE(boundsOf(made, lit), sNone);
    {
        // Textures are forgotten again while the device has no room; the scope ends before
        // drawing, so the frame below is made once room is back.
        const NoDeviceRoom noRoom;
        forgetTextures();
    }
    EXPECT_TRUE(drawGuides(1.0f).rgba == made.rgba) << "icons, arrow, cone and frustum as made with room";
}

TEST_F(UIGuideRenderGL, WithoutASceneNothingIsDrawn)
{
    const UIGuideRender guides;
    const GLCallRecorder recorder;
    // A null scene must return before any GL call is made.
    guides.draw(mOptions.mView, nullptr, 1.0f);
    EXPECT_TRUE(recorder.calls().empty());
}

} // namespace
} // namespace corvane_test
