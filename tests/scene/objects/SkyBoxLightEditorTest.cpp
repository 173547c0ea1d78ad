// The sky light editor as a user drives it through the GUI, and as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "corvane/gui/GUI.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxLightEditor.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "scene/sky/SkyFixtures.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"
#include "support/ImageFiles.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

constexpr uint32_t LEFT = Control::MOUSE_BUTTON_LEFT;
constexpr uint32_t RIGHT = Control::MOUSE_BUTTON_RIGHT;

// Each side of the cube in its own colour: -X (4, 2, 1), +Y black, +X red,
// -Z green, +Z blue, -Y grey.
void sideColor(const float d[3], float rgba[4])
{
    const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    const float* color;
    static const float minusX[] = {4, 2, 1}, plusY[] = {0, 0, 0}, plusX[] = {1, 0, 0}, minusZ[] = {0, 1, 0},
                       plusZ[] = {0, 0, 1}, minusY[] = {0.5f, 0.5f, 0.5f};
    if (ax >= ay && ax >= az)
        color = d[0] < 0 ? minusX : plusX;
    else if (ay >= az)
        color = d[1] < 0 ? minusY : plusY;
    else
        color = d[2] < 0 ? minusZ : plusZ;
    for (int c = 0; c < 3; ++c)
        rgba[c] = color[c];
    rgba[3] = 1.0f;
}

// A scene whose sky is the six-colour cube, from the working folder that
// holds "data" (the skies and the skin images).
SmartReference<Scene> sixColourScene()
{
    SmartReference<Scene> scene = new Scene();
    scene->mSky->setSkyBox(SkyBoxResource::createFromImage(corvane_test::makeCube(16, sideColor)));
    return scene;
}

// The editor 400 points wide (so 300 high) at (50, 50) of a 500 x 400
// root that records what reaches it.
class SkyBoxLightEditorTest : public corvane_test::GUIFrameTest
{
protected:
    void SetUp() override
    {
        GUIFrameTest::SetUp();
        mScene = sixColourScene();
        mRoot = new corvane_test::RecordingControl("root", mLog, 0, 0, 500, 400);
        mEditor = new SkyBoxLightEditor();
        mEditor->setBounds(GUIRect(50, 50, 450, 60));
        mEditor->setObject(mScene->mSky);
        mRoot->add(mEditor);
        GUI::setRoot(mRoot);
        mDriver.frame();
    }

    void TearDown() override
    {
        GUI::reset();
        mEditor = nullptr;
        mRoot = nullptr;
        mScene = nullptr;
        GUIFrameTest::TearDown();
    }

    SkyBoxSceneObject& sky() { return *mScene->mSky; }
    LightSceneObject* first() { return sky().iterateLightChildren(nullptr); }
    unsigned lightCount()
    {
        unsigned count = 0;
        for (LightSceneObject* l = first(); l; l = sky().iterateLightChildren(l))
            ++count;
        return count;
    }

    SmartReference<Scene> mScene;
    SmartReference<corvane_test::RecordingControl> mRoot;
    SmartReference<SkyBoxLightEditor> mEditor;
};

TEST_F(SkyBoxLightEditorTest, TheEditorIsThreeQuartersAsHighAsWide)
{
    EXPECT_EQ(mEditor->getBounds().getHeight(), 300.0f);
    EXPECT_EQ(mEditor->getBounds().getY0(), 50.0f);
    float w, h;
    bool sw, sh;
    mEditor->getDesiredSize(w, h, sw, sh);
    EXPECT_TRUE(sw);
    EXPECT_FALSE(sh);
}

TEST_F(SkyBoxLightEditorTest, APressAddsALightThatADragMovesAndRecolours)
{
    sky().mChildLightBrightness = 2.0f;
    // The middle of the panorama looks along +X.
    mDriver.stroke(LEFT, {{250, 200}});
    ASSERT_EQ(lightCount(), 1u);
    LightSceneObject* light = first();
    EXPECT_EQ(light->mName, "Sky Light 1");
    EXPECT_EQ(light->mLight->mType, Light::LIGHT_DIRECTIONAL);
    EXPECT_TRUE(light->mLight->mCastShadows);
    EXPECT_TRUE(corvane_test::vectNear(light->mLocalMatrix.getColumn(2), vect(1, 0, 0, 0), 1e-5f));
    EXPECT_TRUE(corvane_test::vectNear(vect(light->mLight->mColor[0], light->mLight->mColor[1],
                                            light->mLight->mColor[2], 0), vect(1, 0, 0, 0), 1e-3f));

    struct Step
    {
        int x, y;
        vect direction, color;
        float brightness;
    };
    const Step steps[] = {
        // The left edge is -X over the (4, 2, 1) side: the fourth root of 4.
        {50, 200, vect(-1, 0, 0, 0), vect(1, 0.5f, 0.25f, 0), std::sqrt(2.0f) * 2.0f},
        // The top is the zenith, over black: colour 0, brightness 1.
        {250, 350, vect(0, 1, 0, 0), vect(0, 0, 0, 0), 2.0f},
        // Beyond the edges the light stays at them.
        {490, 399, vect(0, 1, 0, 0), vect(0, 0, 0, 0), 2.0f},
        {10, 200, vect(-1, 0, 0, 0), vect(1, 0.5f, 0.25f, 0), std::sqrt(2.0f) * 2.0f},
    };
    for (const Step& step : steps) {
        float u, v;
        mEditor->findLatLongCoords(first(), u, v);
        const int fromX = int(std::lround(50 + 400 * u)), fromY = int(std::lround(50 + 300 * v));
        mDriver.stroke(LEFT, {{fromX, fromY}, {step.x, step.y}});
        ASSERT_EQ(lightCount(), 1u) << step.x << " " << step.y << ": the press took the light";
        const Light& l = *first()->mLight;
        const float tolerance = 1e-2f;
        EXPECT_TRUE(corvane_test::vectNear(first()->mLocalMatrix.getColumn(2), step.direction, tolerance))
            << step.x << " " << step.y;
        EXPECT_TRUE(corvane_test::vectNear(vect(l.mColor[0], l.mColor[1], l.mColor[2], 0), step.color, tolerance))
            << step.x << " " << step.y;
        EXPECT_NEAR(l.mBrightness, step.brightness, 1e-2f) << step.x << " " << step.y;
    }
}

TEST_F(SkyBoxLightEditorTest, NewLightsTakeTheFirstFreeNameAndARightPressDeletes)
{
    mDriver.stroke(LEFT, {{150, 200}});
    mDriver.stroke(LEFT, {{250, 200}});
    mDriver.stroke(LEFT, {{350, 200}});
    ASSERT_EQ(lightCount(), 3u);
    EXPECT_EQ(sky().mChildren[2]->mName, "Sky Light 3");
    // Deleting Sky Light 2 frees its name for the next one.
    mDriver.press(RIGHT, 250, 200);
    mDriver.frame();
    mDriver.release(RIGHT, 250, 200);
    mDriver.frame();
    ASSERT_EQ(lightCount(), 2u);
    EXPECT_FALSE(sky().findChild("Sky Light 2"));
    mDriver.stroke(LEFT, {{250, 300}});
    EXPECT_TRUE(sky().findChild("Sky Light 2"));
    EXPECT_EQ(lightCount(), 3u);
    // A right press on the empty sky, and the middle button, do nothing.
    mDriver.press(RIGHT, 100, 100);
    mDriver.frame();
    mDriver.release(RIGHT, 100, 100);
    mDriver.stroke(Control::MOUSE_BUTTON_MIDDLE, {{120, 120}});
    EXPECT_EQ(lightCount(), 3u);
}

TEST_F(SkyBoxLightEditorTest, ARightPressOnTheDraggedLightForgetsIt)
{
    mDriver.moveTo(250, 200);
    mDriver.frame();
    mDriver.press(LEFT, 250, 200);
    mDriver.frame();
    ASSERT_EQ(lightCount(), 1u);
    mDriver.press(RIGHT, 250, 200);
    mDriver.frame();
    EXPECT_EQ(lightCount(), 0u);
    // The drag goes on with nothing to move.
    mDriver.moveTo(300, 250);
    mDriver.frame();
    mDriver.release(RIGHT, 300, 250);
    mDriver.release(LEFT, 300, 250);
    mDriver.frame();
    EXPECT_EQ(lightCount(), 0u);
}

TEST_F(SkyBoxLightEditorTest, ADroppedRadianceImageBecomesTheSkyAndASceneGoesOn)
{
    corvane_test::TempFolder folder;
    const std::string image = folder.file("sky.hdr");
    {
        // A 16 x 8 panorama of (1, 0.5, 0.25).
        const std::vector<uint8_t> pixel = {128, 64, 32, 129};
        std::vector<uint8_t> rgbe;
        for (int i = 0; i < 16 * 8; ++i)
            rgbe.insert(rgbe.end(), pixel.begin(), pixel.end());
        const std::string bytes = corvane_test::hdrFile("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 16\n", 16, 8, rgbe);
        FileStream file(image.c_str(), FileStream::OPEN_MODE_WRITE);
        ASSERT_EQ(file.write(bytes.data(), int64_t(bytes.size())), int64_t(bytes.size()));
    }
    // Dropped in the middle of a drag: the new sky takes the dragged light
    // away, and the rest of the drag moves nothing.
    mDriver.moveTo(250, 200);
    mDriver.frame();
    mDriver.press(LEFT, 250, 200);
    mDriver.frame();
    ASSERT_EQ(lightCount(), 1u);
    const SkyBoxResource* before = sky().mSkyBox.get();
    mDriver.drop(image.c_str(), 200, 200);
    mDriver.frame();
    mDriver.moveTo(300, 250);
    mDriver.frame();
    mDriver.release(LEFT, 300, 250);
    mDriver.frame();
    EXPECT_NE(sky().mSkyBox.get(), before);
    EXPECT_EQ(lightCount(), 0u) << "a new sky starts without sky lights";
    EXPECT_TRUE(mLog.empty()) << "taken by the editor";
    // The next frame fetches the new image: a new light takes its colour.
    mDriver.frame();
    mDriver.stroke(LEFT, {{250, 200}});
    ASSERT_EQ(lightCount(), 1u);
    EXPECT_NEAR(first()->mLight->mColor[1], 0.5f, 0.02f);

    // An image that cannot be read is still taken; a scene is not.
    {
        corvane_test::LogRecorder log;
        mDriver.drop(folder.file("missing.png").c_str(), 200, 200);
        mDriver.frame();
    }
    EXPECT_TRUE(mLog.empty());
    mDriver.drop("/some/where/model.cvscene", 200, 200);
    mDriver.frame();
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].rfind("root dropFile /some/where/model.cvscene", 0), 0u) << mLog[0];
}

TEST_F(SkyBoxLightEditorTest, FindLatLongCoordsStaysDefinedForDirectionsJustPastUnitLength)
{
    LightSceneObject* light = new LightSceneObject(mScene.get());
    light->mLight->mType = Light::LIGHT_DIRECTIONAL;
    sky().addChild(light);
    const struct
    {
        float y, v;
    } cases[] = {{1.0000001f, 1.0f}, {-1.0000001f, 0.0f}, {0.0f, 0.5f}};
    for (const auto& c : cases) {
        light->mLocalMatrix.setColumn(2, vect(0, c.y, 0, 0));
        float u = -1, v = -1;
        mEditor->findLatLongCoords(light, u, v);
        EXPECT_FLOAT_EQ(v, c.v) << c.y;
        EXPECT_TRUE(std::isfinite(u)) << c.y;
    }
}

// Drawn: the panorama, and each light's icon where its direction points,
// tinted with its colour.
class SkyBoxLightEditorDrawTest : public corvane_test::GUITest
{
protected:
    void TearDown() override
    {
        GUI::reset();
        mScene = nullptr;
        GUITest::TearDown();
    }

    SmartReference<Scene> mScene;
};

TEST_F(SkyBoxLightEditorDrawTest, IconsSitWhereTheirLightsPointOnThePanorama)
{
    mScene = sixColourScene();
    SmartReference<SkyBoxLightEditor> editor = new SkyBoxLightEditor();
    editor->setBounds(GUIRect(0, 0, 96, 0));
    ASSERT_EQ(editor->getBounds().getHeight(), 72.0f);
    editor->setObject(mScene->mSky);
    LightSceneObject* light = new LightSceneObject(mScene.get());
    light->mLight->mType = Light::LIGHT_DIRECTIONAL;
    light->mLight->mColor[0] = light->mLight->mColor[1] = 0.0f; // blue
    light->mLight->mBrightness = 1.0f;
    // Towards -Z, a little up: a quarter across, (0.5 + 30 / 180) up.
    light->mLocalMatrix = matrix();
    light->mLocalMatrix.setColumn(2, vect(0, 0.5f, -std::sqrt(0.75f), 0));
    mScene->mSky->addChild(light);
    float u, v;
    editor->findLatLongCoords(light, u, v);
    EXPECT_NEAR(u, 0.25f, 1e-5f);
    EXPECT_NEAR(v, 2.0f / 3.0f, 1e-5f);

    GUI::setRoot(SmartReference<Control>(editor.get()));
    GUI::draw();
    const std::array<uint8_t, 4> blue = {255, 0, 0, 255}, green = {0, 255, 0, 255}, red = {0, 0, 255, 255};
    // The icon's middle, at (24, 48), shows the light's colour.
    EXPECT_EQ(pixel(24, 48), blue);
    // Around it the sky its direction points at, -Z; the middle of the
    // panorama looks along +X.
    EXPECT_EQ(pixel(24, 36), green);
    EXPECT_EQ(pixel(16, 48), green);
    EXPECT_EQ(pixel(48, 40), red);
    GUI::reset();
}

} // namespace
} // namespace vesk
