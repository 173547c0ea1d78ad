/*
 * Checks the light scene object: its default light record, how that record joins and leaves the
 * scene's light list, how its world matrix and ray picking follow the object, how it is saved and
 * read, and how its edit panel changes it. The LightSceneObjectTest fixture creates lights under
 * the fixture scene, copies objects through writeObject and readObject, and keeps the last object
 * read in mRead until teardown. The panel tests open the light in a panel and drive its controls,
 * then check the light record to see the effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/gui/ListBox.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/TextureDesc.h"
#include "scene/PanelFixtures.h"
#include "scene/SceneFixtures.h"
#include "support/FakePrograms.h"
#include "support/MathExpect.h"
#include "support/TempFolder.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using corvane_test::RecordWriter;
using corvane_test::vectNear;

class LightSceneObjectTest : public corvane_test::SceneGLTest
{
protected:
    // Objects held here end before the scene they unregister from.
    void TearDown() override
    {
        // Releases the read-back object before the base teardown, while the scene it unregisters
        // its light from still exists.
        mRead = nullptr;
        SceneGLTest::TearDown();
    }

    LightSceneObject* addLight(SceneObject* parent = nullptr)
    {
        // Passing no parent puts the light under the scene root.
        LightSceneObject* light = new LightSceneObject(mScene.get());
        (parent ? parent : mScene->mRoot.get())->addChild(light);
        return light;
    }

    // Writes the object and reads it back on its own.
    LightSceneObject* copy(const SmartReference<SceneObject>& object)
    {
        MemoryWriteStream stream(1 << 12, 1 << 22);
        Serializer out(stream);
        EXPECT_TRUE(mScene->writeObject(out, object));
        // The copy is read back with no parent, so it sits outside the tree.
        return read(corvane_test::contents(stream));
    }

    LightSceneObject* read(const std::string& bytes)
    {
        MemoryReadStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
        Serializer in(stream);
        // Kept in mRead so the object stays alive after this returns; the next read replaces it.
        mRead = mScene->readObject(in, nullptr);
        EXPECT_TRUE(mRead && mRead->getType() == LightSceneObject::sType);
        // Returns null rather than casting when the read fails or yields another object type.
        return mRead && mRead->getType() == LightSceneObject::sType ? static_cast<LightSceneObject*>(mRead.get())
                                                                     : nullptr;
    }

    bool registered(const LightSceneObject* object) const
    {
        // The scene lists light records, not scene objects, so the search compares against this
        // object's record.
        const std::vector<const Light*>& lights = mScene->mLights;
        return std::find(lights.begin(), lights.end(), object->mLight.get()) != lights.end();
    }

    SmartReference<SceneObject> mRead;
};

TEST_F(LightSceneObjectTest, NewLightIsARegisteredPointLight)
{
    const SmartReference<LightSceneObject> light = new LightSceneObject(mScene.get());
    EXPECT_EQ(light->getType(), 0x4C49544Fu);
    EXPECT_EQ(light->mLight->mType, Light::LIGHT_POINT);
    EXPECT_EQ(light->mLight->mBrightness, 2.0f);
    EXPECT_EQ(light->mLight->mRadius, 50.0f);
    EXPECT_EQ(light->mLight->mAttenuation, 0.5f);
    EXPECT_TRUE(light->mTransformDrawerClosed);
    // Before it joins any tree.
    EXPECT_FALSE(light->mParent);
    // The light joins the scene's list as soon as it is built, before it has any parent.
    EXPECT_TRUE(registered(light.get()));
    const Light* record = light->mLight.get();
    mScene->mRoot->addChild(light.get());
    mScene->mRoot->removeChild(light.get());
    // Adding a light to the root and removing it again does not take its record off the list.
    EXPECT_TRUE(registered(light.get()));
    // Ending the object takes its light off the scene's list.
    const size_t before = mScene->mLights.size();
    // Dropping the reference ends the object; the record pointer saved above is used to check it
    // is gone.
    const_cast<SmartReference<LightSceneObject>&>(light) = nullptr;
    EXPECT_EQ(mScene->mLights.size(), before - 1);
    EXPECT_EQ(std::find(mScene->mLights.begin(), mScene->mLights.end(), record), mScene->mLights.end());
}

TEST_F(LightSceneObjectTest, ShowingALightAgainAppendsIt)
{
    SceneObject* group = new GroupSceneObject(mScene.get());
    mScene->mRoot->addChild(group);
    LightSceneObject* first = addLight(group);
    LightSceneObject* second = addLight();
    const std::vector<const Light*> both = {first->mLight.get(), second->mLight.get()};
    EXPECT_EQ(mScene->mLights, both);
    // Hiding the group hides the light below it.
    group->setHidden(true, true);
    EXPECT_EQ(mScene->mLights, std::vector<const Light*>{second->mLight.get()});
    group->setHidden(false, true);
    // Showing the group again puts the light back at the end of the list, after the light that
    // stayed visible.
    EXPECT_EQ(mScene->mLights, (std::vector<const Light*>{second->mLight.get(), first->mLight.get()}));
}

TEST_F(LightSceneObjectTest, WorldMatrixFollowsTheObjectAndItsParents)
{
    SceneObject* group = new GroupSceneObject(mScene.get());
    mScene->mRoot->addChild(group);
    LightSceneObject* light = addLight(group);
    // Turned so that its Z axis points down, it lights the scene from above.
    light->mLocalMatrix.rotate(90.0f, 0);
    light->mLocalMatrix.setColumn(3, vect(1, 2, 3, 1));
    light->checkChildTransforms();
    // The group moves after the light has already updated, so the group's update has to carry the
    // change down to the light record.
    group->mLocalMatrix.setColumn(3, vect(10, 0, 0, 1));
    group->checkChildTransforms();
    const matrix& world = light->mLight->mWorldMatrix;
    EXPECT_TRUE(vectNear(world.getColumn(2), vect(0, -1, 0, 0)));
    // The light's offset (1, 2, 3) plus the group's offset (10, 0, 0) gives (11, 2, 3).
    EXPECT_TRUE(vectNear(world.getColumn(3), vect(11, 2, 3, 1)));
    EXPECT_TRUE(corvane_test::matrixNear(world, light->getWorldTransform()));
}

TEST_F(LightSceneObjectTest, PickedOnlyWithGuidesAndWhenHeadingTowardsIt)
{
    LightSceneObject* light = addLight();
    light->mLocalMatrix.setColumn(3, vect(0, 5, 0, 1));
    light->checkChildTransforms();
    const struct {
        vect origin;
        vect direction;
        bool guidesHidden;
        bool hit;
    } cases[] = {
        {vect(0.25f, 5, 10, 1), vect(0, 0, -1), false, true},
        {vect(0.25f, 5, 10, 1), vect(0, 0, -1), true, false},
        {vect(0.29f, 5, 10, 1), vect(0, 0, -1), false, false},
        {vect(0.25f, 5, 10, 1), vect(0, 0, 1), false, false},
    };
    for (const auto& c : cases) {
        float distance = MathUtil::Infinityf;
        const SmartReference<SceneObject> picked =
            mScene->mRoot->select(c.origin, c.direction, distance, c.guidesHidden);
        EXPECT_EQ(picked.get() == light, c.hit) << c.origin.x;
        if (c.hit) {
            EXPECT_NEAR(distance, 10.0f, 1e-5f) << "along the ray to the closest approach";
        }
    }
    // The distance along the ray competes with surface hits: a plane in
    // front of the light wins, one behind it loses.
    corvane_test::ProbeObject* plane = new corvane_test::ProbeObject(mScene.get(), fourCC("PLNE"));
    mScene->mRoot->addChild(plane);
    const struct {
        float z;
        const SceneObject* picked;
    } planes[] = {{7.0f, plane}, {-3.0f, light}};
    for (const auto& entry : planes) {
        plane->mLocalMatrix.setColumn(3, vect(0, 0, entry.z, 1));
        plane->checkChildTransforms();
        float distance = MathUtil::Infinityf;
        EXPECT_EQ(mScene->mRoot->select(vect(0.25f, 5, 10, 1), vect(0, 0, -1), distance, false).get(), entry.picked)
            << entry.z;
    }
}

TEST_F(LightSceneObjectTest, LightSOBlockRoundTrips)
{
    LightSceneObject* light = addLight();
    Light& l = *light->mLight;
    l.mType = Light::LIGHT_SPOT;
    l.mColor[0] = 0.5f, l.mColor[1] = 0.25f, l.mColor[2] = 0.125f;
    l.mBrightness = 8.0f;
    l.mSize = 1.5f;
    l.mRadius = 200.0f;
    l.mAttenuation = 0.75f;
    l.mSpotAngle = 60.0f;
    l.mSpotSharpness = 10.0f;
    l.mSpotVignette = 0.25f;
    l.mCastShadows = true;
    l.mContactRefinement = false;
    l.mGelTiling = 3.0f;
    light->mLocalMatrix.setColumn(3, vect(1, 2, 3, 1));
    light->checkChildTransforms();
    // Runs the round trip twice, with and without a gel, because a gel adds a texture path to what
    // is written.
    for (bool gel : {true, false}) {
        l.mGel = gel ? TextureResource::create("data/texture/white.tga", cpr::TextureDesc(), 0) : nullptr;
        ASSERT_EQ(bool(l.mGel), gel);
        const LightSceneObject* read = copy(light);
        ASSERT_TRUE(read);
        const Light& r = *read->mLight;
        EXPECT_EQ(r.mType, Light::LIGHT_SPOT);
        const float values[] = {r.mColor[0],   r.mColor[1],    r.mColor[2],       r.mBrightness,
                                r.mSize,       r.mRadius,      r.mAttenuation,    r.mSpotAngle,
                                r.mSpotSharpness, r.mSpotVignette, r.mGelTiling};
        const float expected[] = {0.5f, 0.25f, 0.125f, 8.0f, 1.5f, 200.0f, 0.75f, 60.0f, 10.0f, 0.25f, 3.0f};
        // The tolerance is 0, so every value has to come back exactly as set.
        EXPECT_TRUE(corvane_test::floatsNear(values, expected, 11, 0.0f));
        EXPECT_TRUE(r.mCastShadows);
        EXPECT_FALSE(r.mContactRefinement);
        EXPECT_EQ(bool(r.mGel), gel);
        if (gel) {
            EXPECT_EQ(r.mGel->getPath(), l.mGel->getPath());
        }
        EXPECT_TRUE(vectNear(r.mWorldMatrix.getColumn(3), vect(1, 2, 3, 1)));
    }
}

// A light record with the given "LightSO" type field and nothing else.
std::string lightRecord(int32_t type)
{
    RecordWriter file;
    // A light object named "Lamp" with no flags, a "LightSO" block holding only "type", and no
    // children.
    file.object(LightSceneObject::sType, "Lamp", 0).block("LightSO", "type", type).children(0);
    return file.bytes();
}

TEST_F(LightSceneObjectTest, ReadingKeepsWhatTheBlockLacks)
{
    // A type naming no light model counts as missing.
    const struct {
        int32_t stored;
        int32_t expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {-1, 2}, {3, 2}, {1000, 2}};
    for (const auto& c : cases) {
        const LightSceneObject* light = read(lightRecord(c.stored));
        ASSERT_TRUE(light);
        EXPECT_EQ(light->mLight->mType, c.expected) << c.stored;
        EXPECT_EQ(light->mLight->mRadius, 50.0f);
    }
    // A block without "geltex" leaves no gel, even over one the light had.
    LightSceneObject* light = addLight();
    light->mLight->mGel = TextureResource::create("data/texture/white.tga", cpr::TextureDesc(), 0);
    const std::string bytes = lightRecord(1);
    MemoryReadStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    Serializer in(stream);
    // Opening the header block first leaves the serializer ready for the light's own read, which
    // here runs on a light that already has a gel.
    ReadBlock header(Serializer::makeLabel("SObjHdr"), in);
    light->read(in);
    EXPECT_FALSE(light->mLight->mGel);
    EXPECT_EQ(light->mLight->mType, 1);
}

using LightPanelTest = corvane_test::ScenePanelTest;

TEST_F(LightPanelTest, ControlsEditTheLightRecord)
{
    SmartReference<LightSceneObject> object = new LightSceneObject(mScene.get());
    mScene->mRoot->addChild(object.get());
    showPanel(*object);
    const Light& light = *object->mLight;
    click(find("Cast Shadows"));
    EXPECT_TRUE(light.mCastShadows);
    click(find("Contact Refinement"));
    EXPECT_FALSE(light.mContactRefinement);
    // Each entry refers to a member of the light record, so reading it after the click shows the
    // slider's current value.
    const struct
    {
        const char* label;
        float across;
        const float& value;
        float expected;
    } sliders[] = {
        {"Radius", 0.999f, light.mRadius, 1000.0f},
        {"Spot Sharpness", 0.001f, light.mSpotSharpness, 1.0f},
        {"Spot Angle", 0.999f, light.mSpotAngle, 120.0f},
        {"Gel Tiling", 0.999f, light.mGelTiling, 10.0f},
    };
    for (const auto& slider : sliders) {
        click(find(slider.label), slider.across);
        EXPECT_EQ(slider.value, slider.expected) << slider.label;
    }
    // Types the value into the control that follows the "Attenuation" label.
    enter(after("Attenuation"), "0.25");
    EXPECT_EQ(light.mAttenuation, 0.25f);
    const SmartReference<ListBox> type = static_cast<ListBox*>(find("Type").get());
    ASSERT_TRUE(type);
    // The list box shows the record's type: point for a new light, and selecting spot writes spot
    // back to the record.
    EXPECT_EQ(type->getSelectedItem(), Light::LIGHT_POINT);
    ASSERT_TRUE(type->selectItem(Light::LIGHT_SPOT));
    EXPECT_EQ(light.mType, Light::LIGHT_SPOT);
}

TEST_F(LightPanelTest, GelDroppedOnItsBoxLoadsAsAnSRGBImageWatchedForChanges)
{
    SmartReference<LightSceneObject> object = new LightSceneObject(mScene.get());
    mScene->mRoot->addChild(object.get());
    showPanel(*object);
    const SmartReference<Control> box = find("Image");
    ASSERT_TRUE(box);
    float x = 0.5f * box->getBounds().getWidth(), y = 0.5f * box->getBounds().getHeight();
    // The drop uses window coordinates, so the centre of the box is converted first, and the
    // assert checks the point lies inside the window.
    box->makeWorldSpace(x, y);
    ASSERT_LT(y, static_cast<float>(corvane_test::GUIFrameDriver::sWindowHeight));
    // A file of its own: the cache hands out an image loaded before as it was.
    corvane_test::TempFolder temp;
    const std::string path = temp.file("Gel.dds");
    corvane_test::writeWholeFile(path, corvane_test::readWholeFile("data/texture/aperture/Hexagon.dds"));
    // The drop is handled on the following frame, so the gel is checked only after it.
    mDriver.drop(path.c_str(), static_cast<int>(x), static_cast<int>(y));
    mDriver.frame();
    const SmartReference<TextureResource>& gel = object->mLight->mGel;
    ASSERT_TRUE(gel);
    EXPECT_TRUE(gel->getTexture().getDesc().sRGB);
    // The flags must match exactly: mips are built and the file is watched, with no other flag
    // set.
    EXPECT_EQ(gel->getFlags(), uint32_t(TextureResource::FLAG_MAKE_MIPS | TextureResource::FLAG_WATCH_FILE));
}

} // namespace
} // namespace vesk
