// The sky object: switching skies, hiding, turning, the sky lights'
// brightness and the "SkySO" block with its path or inline sky.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/Drawer.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/TextBox.h"
#include "corvane/gui/Window.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/image/ImageSampler.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxLightEditor.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "scene/SceneFixtures.h"
#include "scene/sky/SkyFixtures.h"
#include "support/ControlSearch.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/TempFolder.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using corvane_test::findByLabel;

// A sky file that loads, used both as a sky switched to and as a path stored in the scene.
constexpr const char* sPreviewPath = "data/sky/other/preview.cvsky";

// Builds skies and sky lights on the SceneGLTest scene, and reads the "SkySO" block back out of
// written scene bytes.
class SkyBoxSceneObjectTest : public corvane_test::SceneGLTest
{
protected:
    // The scene's built-in sky object.
    SkyBoxSceneObject& sky() { return *mScene->mSky; }

    // Hangs a light of the given type and brightness under the sky. Directional is the default
    // because only directional children are treated as sky lights. The raw pointer stays valid
    // while the sky's child list holds the light.
    LightSceneObject* addSkyLight(float brightness, int type = Light::LIGHT_DIRECTIONAL)
    {
        LightSceneObject* light = new LightSceneObject(mScene.get());
        light->mLight->mType = type;
        light->mLight->mBrightness = brightness;
        sky().addChild(light);
        return light;
    }

    // A small sky made from an image: every texel (0.5, 0.5, 0.5) but the
    // +X side, which is bright enough for selective brightness to change.
    static SmartReference<SkyBoxResource> imageSky()
    {
        // An 8-texel cube: directions with x above 0.7 get 4.0, and every other direction 0.5. The
        // 4.0 lies above the threshold of 1.0 that the selective-brightness tests use.
        return SkyBoxResource::createFromImage(corvane_test::makeCube(8, [](const float d[3], float rgba[4]) {
            const float v = d[0] > 0.7f ? 4.0f : 0.5f;
            rgba[0] = rgba[1] = rgba[2] = v;
            rgba[3] = 1.0f;
        }));
    }

    // The preview sky by path, every setting of the "SkySO" block unlike its
    // default, and a sky light "Sky Light 1" of brightness 3.
    void storeUnlikeTheDefaults()
    {
        // Loads the preview sky by path; this is why the scene is stored by path rather than
        // inline.
        ASSERT_TRUE(sky().loadSkyBox(sPreviewPath));
        sky().mBrightness = 2.5f;
        sky().mChildLightBrightness = 0.5f;
        sky().mBackdropBrightness = 0.25f;
        // Called with a null control, as the panel's handler would be, so that the brightness
        // values reach the resource and the sky lights.
        SkyBoxSceneObject::onChangeBrightness(nullptr, &sky());
        addSkyLight(3.0f)->mName = "Sky Light 1";
        // Blurred backdrop with blur 0.05, both unlike the defaults checked for a new sky.
        sky().mRenderSettings = {SkyRenderSettings::BACKDROP_BLURRED_SKY, 0.05f};
        sky().setRotation(45.0f);
    }

    // The "SkySO" block of the scene's bytes.
    template <typename Check>
    void inSkyBlock(const std::string& bytes, Check check)
    {
        // The offsets give each block's start, so the substring below begins exactly at the sky
        // block.
        std::vector<size_t> offsets;
        const std::vector<std::string> labels = corvane_test::blockLabels(bytes, &offsets);
        const auto at = std::find(labels.begin(), labels.end(), "SkySO");
        ASSERT_NE(at, labels.end());
        // The ReadBlock is opened on that substring, so it reads only the sky block and what
        // follows it.
        corvane_test::ReadBack back(bytes.substr(offsets[size_t(at - labels.begin())]));
        ReadBlock block(Serializer::makeLabel("SkySO"), back.serializer);
        ASSERT_TRUE(block.found());
        check(block);
    }

    // Reads the red channel of one texel of the reflection image, used to see whether selective
    // brightness changed the images.
    static float reflectionTexel(const SkyBoxResource& resource)
    {
        float rgba[4];
        // Face 0 is +X, the bright side.
        ImageSampler(resource.mReflectionImage, false, 0, 0).read(128, 128, rgba);
        return rgba[0];
    }
};

// A new sky object shows the default sky and also holds the blank one that hiding switches to.
TEST_F(SkyBoxSceneObjectTest, NewSkyShowsTheDefaultSkyAndHoldsTheBlankOne)
{
    // The sky is not transformable; it turns only through setRotation.
    EXPECT_EQ(sky().getType(), fourCC("SKYO"));
    EXPECT_FALSE(sky().mFlags & SceneObject::FLAG_TRANSFORMABLE);
    ASSERT_TRUE(sky().mSkyBox);
    EXPECT_STREQ(Resource::findKey(sky().mSkyBox.get()), "data/sky/Garage.cvsky");
    EXPECT_STREQ(Resource::findKey(sky().mBlankSkyBox.get()), "data/sky/other/blank.cvsky");
    EXPECT_EQ(mScene->mActiveSky, sky().mSkyBox);
    // The object's brightness mirrors the brightness of the loaded resource.
    EXPECT_EQ(sky().mBrightness, sky().mSkyBox->mBrightness);
    EXPECT_EQ(sky().getRenderSettings().mMode, SkyRenderSettings::BACKDROP_SKY);
    EXPECT_FLOAT_EQ(sky().getRenderSettings().mBlur, 0.015f);
    EXPECT_EQ(sky().getRotation(), 0.0f);
}

// setRotation keeps the angle in [0, 360): -30 becomes 330, and both 720 and 360 become 0.
TEST_F(SkyBoxSceneObjectTest, RotationWrapsAndTurnsTheSkyAndItsLights)
{
    const struct
    {
        float degrees, expected;
    } cases[] = {{-30.0f, 330.0f}, {720.0f, 0.0f}, {360.0f, 0.0f}, {90.0f, 90.0f}, {-0.0000001f, 0.0f}};
    for (const auto& c : cases) {
        sky().setRotation(c.degrees);
        EXPECT_FLOAT_EQ(sky().getRotation(), c.expected) << c.degrees;
        EXPECT_GE(sky().getRotation(), 0.0f);
        EXPECT_LT(sky().getRotation(), 360.0f);
    }
    LightSceneObject* light = addSkyLight(1.0f);
    // A translation is planted to show that setRotation rebuilds the whole local matrix.
    sky().mLocalMatrix[12] = 5.0f; // replaced by the rotation
    sky().setRotation(90.0f);
    // +Z turned by 90 degrees about Y is +X.
    EXPECT_NEAR(sky().mLocalMatrix[8], 1.0f, 1e-6f);
    EXPECT_NEAR(sky().mLocalMatrix[2], -1.0f, 1e-6f);
    EXPECT_EQ(sky().mLocalMatrix[12], 0.0f);
    // A sky light's world matrix follows the sky's turn.
    EXPECT_NEAR(light->mLight->mWorldMatrix[8], 1.0f, 1e-6f);
    // The light matrix takes world directions back into the sky's space.
    const vect back = sky().mSkyBox->mLightMatrix * vect(1, 0, 0, 0);
    EXPECT_NEAR(back.z, 1.0f, 1e-6f);
}

// Hiding makes the blank sky active and showing restores the loaded one. A setSkyBox made while
// hidden becomes active at once and stays active after showing.
TEST_F(SkyBoxSceneObjectTest, HidingShowsTheBlankSkyAndSetSkyBoxWinsUntilTheNextChange)
{
    const SmartReference<SkyBoxResource> garage = sky().mSkyBox;
    sky().setHidden(true, true);
    EXPECT_EQ(mScene->mActiveSky, sky().mBlankSkyBox);
    sky().setHidden(false, true);
    EXPECT_EQ(mScene->mActiveSky, garage);

    sky().setHidden(true, true);
    const SmartReference<SkyBoxResource> other = imageSky();
    sky().setSkyBox(other);
    EXPECT_EQ(mScene->mActiveSky, other);
    sky().setHidden(false, true);
    EXPECT_EQ(mScene->mActiveSky, other);
    // Hiding the root hides the sky too.
    mScene->mRoot->setHidden(true, true);
    EXPECT_EQ(mScene->mActiveSky, sky().mBlankSkyBox);
}

// Failed loads change nothing. A successful load resets the selective scale and removes the
// directional children but keeps other lights. It also lets the cache evict the old sky.
TEST_F(SkyBoxSceneObjectTest, LoadingASkyReplacesTheSkyLightsAndEvictsUnusedSkies)
{
    addSkyLight(1.0f);
    LightSceneObject* point = addSkyLight(1.0f, Light::LIGHT_POINT);
    addSkyLight(1.0f);
    // Not held here: the switch must be able to evict it.
    const SkyBoxResource* garage = sky().mSkyBox.get();

    {
        corvane_test::LogRecorder log;
        // Both calls fail on files that are not there; the recorder takes their logged errors.
        EXPECT_FALSE(sky().loadSkyBox("data/sky/missing.cvsky"));
        EXPECT_FALSE(sky().importImage("data/sky/missing.hdr"));
    }
    EXPECT_EQ(sky().mSkyBox.get(), garage);
    EXPECT_EQ(sky().mChildren.size(), 3u);

    sky().mSelectiveScale = 3.0f;
    ASSERT_TRUE(sky().loadSkyBox(sPreviewPath));
    EXPECT_STREQ(Resource::findKey(sky().mSkyBox.get()), sPreviewPath);
    EXPECT_EQ(mScene->mActiveSky, sky().mSkyBox);
    // The selective scale set just before the load was reset to 1.
    EXPECT_EQ(sky().mSelectiveScale, 1.0f);
    // Only the directional lights are sky lights.
    ASSERT_EQ(sky().mChildren.size(), 1u);
    EXPECT_EQ(sky().mChildren[0].get(), point);
    // The remaining point light is not a sky light, so iteration finds none.
    EXPECT_EQ(sky().iterateLightChildren(nullptr), nullptr);
    // Nothing but the cache held the old sky: gone; the blank sky, held by
    // the object, stays.
    EXPECT_EQ(Resource::get("data/sky/Garage.cvsky"), nullptr);
    EXPECT_NE(Resource::findKey(sky().mBlankSkyBox.get()), nullptr);
}

TEST_F(SkyBoxSceneObjectTest, SkyLightsFollowSkyAndChildLightBrightness)
{
    sky().mSkyBox->mBrightness = 1.0f;
    // Re-setting the same sky makes the object take the resource brightness of 1, so the starting
    // product is 1.
    sky().setSkyBox(sky().mSkyBox);
    LightSceneObject* a = addSkyLight(3.0f);
    LightSceneObject* b = addSkyLight(0.5f);
    LightSceneObject* point = addSkyLight(7.0f, Light::LIGHT_POINT);
    // Iteration visits the directional children in order and skips the point light.
    EXPECT_EQ(sky().iterateLightChildren(nullptr), a);
    EXPECT_EQ(sky().iterateLightChildren(a), b);
    EXPECT_EQ(sky().iterateLightChildren(b), nullptr);

    const struct
    {
        float brightness, childLight, expectedA;
    } steps[] = // the last floored: the product, not the sky alone, stays above 1e-8
        {{2.0f, 1.0f, 6.0f}, {2.0f, 0.5f, 3.0f}, {1.0f, 0.5f, 1.5f}, {0.0f, 0.5f, 3e-8f}};
    for (const auto& step : steps) {
        sky().mBrightness = step.brightness;
        sky().mChildLightBrightness = step.childLight;
        SkyBoxSceneObject::onChangeBrightness(nullptr, &sky());
        EXPECT_NEAR(a->mLight->mBrightness, step.expectedA, step.expectedA * 1e-5f) << step.brightness;
        // b starts at a sixth of a (0.5 against 3) and keeps that ratio at every step.
        EXPECT_NEAR(b->mLight->mBrightness, step.expectedA / 6.0f, step.expectedA * 1e-5f);
        EXPECT_EQ(sky().mSkyBox->mBrightness, sky().mBrightness);
    }
    // The sky brightness itself was floored to 1e-8 instead of reaching 0.
    EXPECT_EQ(sky().mBrightness, 1e-8f);
    // The point light is not a sky light, so it keeps its own brightness.
    EXPECT_EQ(point->mLight->mBrightness, 7.0f);
    EXPECT_FLOAT_EQ(sky().computeLightBrightness(2.0f), 1.0f);
    // Back up from the floor: the ratio stays defined.
    sky().mBrightness = 1.0f;
    SkyBoxSceneObject::onChangeBrightness(nullptr, &sky());
    EXPECT_NEAR(a->mLight->mBrightness, 1.5f, 1e-5f);
}

// A sky loaded from a file is stored by path, and reading it back restores every setting. The
// stored light brightness is used as it is, not scaled again.
TEST_F(SkyBoxSceneObjectTest, StoredByPathReadsBackWithTheLightsAsStored)
{
    storeUnlikeTheDefaults();
    const std::string bytes = corvane_test::writeScene(*mScene);
    inSkyBlock(bytes, [](ReadBlock& block) {
        std::string path;
        // The block holds the path and a fullData flag of false, which means no image data is
        // written.
        EXPECT_TRUE(block.read(Serializer::makeLabel("skyPath"), &path, 1));
        EXPECT_EQ(path, sPreviewPath);
        bool full = true;
        EXPECT_TRUE(block.read(Serializer::makeLabel("fullData"), &full, 1));
        EXPECT_FALSE(full);
    });

    const SmartReference<Scene> back = new Scene();
    ASSERT_TRUE(corvane_test::readScene(*back, bytes));
    SkyBoxSceneObject& read = *back->mSky;
    EXPECT_STREQ(Resource::findKey(read.mSkyBox.get()), sPreviewPath);
    EXPECT_EQ(back->mActiveSky, read.mSkyBox);
    EXPECT_FLOAT_EQ(read.mBrightness, 2.5f);
    EXPECT_FLOAT_EQ(read.mSkyBox->mBrightness, 2.5f);
    EXPECT_FLOAT_EQ(read.mChildLightBrightness, 0.5f);
    EXPECT_FLOAT_EQ(read.mBackdropBrightness, 0.25f);
    // The stored backdrop brightness also reaches the resource's background brightness.
    EXPECT_FLOAT_EQ(read.mSkyBox->mBackgroundBrightness, 0.25f);
    EXPECT_EQ(read.getRenderSettings().mMode, SkyRenderSettings::BACKDROP_BLURRED_SKY);
    EXPECT_FLOAT_EQ(read.getRenderSettings().mBlur, 0.05f);
    EXPECT_FLOAT_EQ(read.getRotation(), 45.0f);
    LightSceneObject* light = read.iterateLightChildren(nullptr);
    ASSERT_TRUE(light);
    EXPECT_FLOAT_EQ(light->mLight->mBrightness, 3.0f);
    // Turned with the sky.
    EXPECT_NEAR(light->mLight->mWorldMatrix[8], std::sqrt(0.5f), 1e-5f);
}

// Each float field of the block is replaced in turn with NaN, +inf or -inf. The file still reads.
// That field keeps the value a fresh scene has while the others keep what was stored. The
// brightness and matrix derived from these values stay finite.
TEST_F(SkyBoxSceneObjectTest, AStoredValueThatIsNoNumberKeepsItsDefaultAndIsLogged)
{
    storeUnlikeTheDefaults();
    const std::string good = corvane_test::writeScene(*mScene);

    using Value = float (*)(const SkyBoxSceneObject&);
    const struct
    {
        const char* field;
        Value value;
        float stored;
    } fields[] = {
        {"bright", [](const SkyBoxSceneObject& s) { return s.mBrightness; }, 2.5f},
        {"liteBite", [](const SkyBoxSceneObject& s) { return s.mChildLightBrightness; }, 0.5f},
        {"bgBlur", [](const SkyBoxSceneObject& s) { return s.getRenderSettings().mBlur; }, 0.05f},
        {"bgBright", [](const SkyBoxSceneObject& s) { return s.mBackdropBrightness; }, 0.25f},
        {"rotY", [](const SkyBoxSceneObject& s) { return s.getRotation(); }, 45.0f},
    };
    // A fresh scene supplies the default each replaced field must fall back to.
    const SmartReference<Scene> fresh = new Scene();
    const float kInf = std::numeric_limits<float>::infinity();
    const corvane_test::TempFolder folder;
    for (const auto& bad : fields) {
        for (const float value : {std::nanf(""), kInf, -kInf}) {
            // One file per field and value; it is written to disk because the expected log line
            // names the path.
            const std::string path = folder.file(std::string(bad.field) + std::to_string(value) + ".cvscene");
            corvane_test::writeWholeFile(path, corvane_test::withField(good, Serializer::makeLabel("SkySO"),
                                                                       Serializer::makeLabel(bad.field), &value,
                                                                       sizeof(value)));
            const SmartReference<Scene> back = new Scene();
            corvane_test::LogRecorder log;
            FileStream file(path.c_str(), FileStream::OPEN_MODE_READ);
            Serializer in(file);
            ASSERT_TRUE(back->read(in));
            // The log line names the field, the block and the file.
            EXPECT_TRUE(log.contains("ignoring field '" + std::string(bad.field) + "' of block 'SkySO' in " + path +
                                     ": not a finite number"))
                << bad.field << " " << value;
            for (const auto& f : fields)
                EXPECT_EQ(f.value(*back->mSky), &f == &bad ? f.value(*fresh->mSky) : f.stored)
                    << f.field << " with " << bad.field << " " << value;
            EXPECT_TRUE(std::isfinite(back->mSky->mSkyBox->mBrightness)) << bad.field << " " << value;
            const LightSceneObject* light = back->mSky->iterateLightChildren(nullptr);
            ASSERT_TRUE(light);
            EXPECT_TRUE(std::isfinite(light->mLight->mBrightness)) << bad.field << " " << value;
            EXPECT_TRUE(std::isfinite(light->mLight->mWorldMatrix[0])) << bad.field << " " << value;
        }
    }
}

// Once selective brightness has edited the sky's images, the sky is stored inline even though it
// has a key. This stays so after the slider returns to 1 without applying. Reverting returns the
// images and storage by path.
TEST_F(SkyBoxSceneObjectTest, EditedImagesAreStoredInlineEvenWhenTheSliderIsBackAtOne)
{
    ASSERT_TRUE(sky().loadSkyBox(sPreviewPath));
    sky().setSkyBox(imageSky());
    // The image sky gets a key, so that storage by path would be possible without the edit.
    Resource::store(sky().mSkyBox.get(), "made/from/an/image.hdr");
    const float before = reflectionTexel(*sky().mSkyBox);
    // Threshold 1 with scale 2 brightens the +X texels at 4.0, and the check asks for over 20%
    // more.
    sky().mSelectiveThreshold = 1.0f;
    sky().mSelectiveScale = 2.0f;
    SkyBoxSceneObject::onApplySelectiveBrightness(nullptr, &sky());
    const float edited = reflectionTexel(*sky().mSkyBox);
    ASSERT_GT(edited, before * 1.2f);
    // Moved back, not applied: the images stay edited.
    sky().mSelectiveScale = 1.0f;
    const std::string bytes = corvane_test::writeScene(*mScene);
    inSkyBlock(bytes, [](ReadBlock& block) {
        std::string path;
        EXPECT_FALSE(block.read(Serializer::makeLabel("skyPath"), &path, 1));
        bool full = false;
        EXPECT_TRUE(block.read(Serializer::makeLabel("fullData"), &full, 1));
        EXPECT_TRUE(full);
    });
    const std::vector<std::string> labels = corvane_test::blockLabels(bytes);
    const auto at = std::find(labels.begin(), labels.end(), "SkySO");
    // At least four labels from "SkySO" on, so the slice of the next three is in range.
    ASSERT_GE(labels.end() - at, 4);
    // Inline storage writes the sky and its two images as the blocks right after the sky block.
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 4), (std::vector<std::string>{"CVSky", "ReflImg", "BackImg"}));

    const SmartReference<Scene> back = new Scene();
    ASSERT_TRUE(corvane_test::readScene(*back, bytes));
    ASSERT_TRUE(back->mSky->mSkyBox);
    // An inline sky read back has no cache key.
    EXPECT_EQ(Resource::findKey(back->mSky->mSkyBox.get()), nullptr);
    EXPECT_EQ(back->mActiveSky, back->mSky->mSkyBox);
    EXPECT_FLOAT_EQ(reflectionTexel(*back->mSky->mSkyBox), edited);

    // Reverted: stored by path again.
    SkyBoxSceneObject::onRevertSelectiveBrightness(nullptr, &sky());
    // Revert restores the texel within a relative 1e-3.
    EXPECT_NEAR(reflectionTexel(*sky().mSkyBox), before, before * 1e-3f);
    inSkyBlock(corvane_test::writeScene(*mScene), [](ReadBlock& block) {
        std::string path;
        EXPECT_TRUE(block.read(Serializer::makeLabel("skyPath"), &path, 1));
        EXPECT_EQ(path, "made/from/an/image.hdr");
    });
    // Removes the key this test stored so that it does not remain in the cache.
    Resource::remove(sky().mSkyBox.get());
}

// A sky known to no cache is stored inline. Reading it back and writing it again gives the same
// bytes.
TEST_F(SkyBoxSceneObjectTest, AnInlineSkyKeepsItsSettingsAcrossASaveAndRead)
{
    sky().setSkyBox(imageSky());
    sky().mBrightness = 1.7f;
    sky().mBackdropBrightness = 0.25f;
    SkyBoxSceneObject::onChangeBrightness(nullptr, &sky());
    // The child-light brightness was never changed, and is 1.
    ASSERT_FLOAT_EQ(sky().mChildLightBrightness, 1.0f);
    addSkyLight(3.0f)->mName = "Sky Light 1";
    // Known to no cache, so stored inline.
    ASSERT_EQ(Resource::findKey(sky().mSkyBox.get()), nullptr);
    const std::string bytes = corvane_test::writeScene(*mScene);
    const SmartReference<Scene> back = new Scene();
    ASSERT_TRUE(corvane_test::readScene(*back, bytes));
    SkyBoxSceneObject& read = *back->mSky;
    EXPECT_FLOAT_EQ(read.mBrightness, 1.7f);
    EXPECT_FLOAT_EQ(read.mChildLightBrightness, 1.0f);
    EXPECT_FLOAT_EQ(read.mBackdropBrightness, 0.25f);
    LightSceneObject* light = read.iterateLightChildren(nullptr);
    ASSERT_TRUE(light);
    EXPECT_FLOAT_EQ(light->mLight->mBrightness, 3.0f);
    // Compared whole, not printed: the file holds the sky's images.
    EXPECT_TRUE(corvane_test::writeScene(*back) == bytes);
}

// A stored path that no longer opens falls back to the default sky but keeps the stored
// brightness.
TEST_F(SkyBoxSceneObjectTest, AMissingStoredSkyFallsBackToTheDefaultWithTheStoredBrightness)
{
    std::string bytes = corvane_test::writeScene(*mScene);
    const std::string stored = "data/sky/Garage.cvsky";
    const std::string missing = "data/sky/Gone00.cvsky";
    // The missing path has the same length as the stored one, so the replacement changes no byte
    // count in the file.
    ASSERT_EQ(stored.size(), missing.size());
    sky().mBrightness = 3.0f;
    SkyBoxSceneObject::onChangeBrightness(nullptr, &sky());
    bytes = corvane_test::writeScene(*mScene);
    const size_t at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    // Only the first occurrence of the path is replaced.
    bytes.replace(at, stored.size(), missing);

    const SmartReference<Scene> back = new Scene();
    corvane_test::LogRecorder log;
    ASSERT_TRUE(corvane_test::readScene(*back, bytes));
    EXPECT_TRUE(log.contains("cannot open sky data/sky/Gone00.cvsky"));
    EXPECT_STREQ(Resource::findKey(back->mSky->mSkyBox.get()), stored.c_str());
    EXPECT_FLOAT_EQ(back->mSky->mBrightness, 3.0f);
    EXPECT_FLOAT_EQ(back->mSky->mSkyBox->mBrightness, 3.0f);
}

// A sky file that is garbage when reloaded: loading it again fails, and the current sky and its
// lights stay. A scene naming the file falls back to the default sky.
TEST_F(SkyBoxSceneObjectTest, ASkyFileThatTurnedToGarbageKeepsTheSkyOrFallsBackToTheDefault)
{
    const corvane_test::TempFolder folder;
    const std::string path = folder.file("spoilt.cvsky");
    corvane_test::writeWholeFile(path, corvane_test::readWholeFile(sPreviewPath));
    ASSERT_TRUE(sky().loadSkyBox(path.c_str()));
    const std::string bytes = corvane_test::writeScene(*mScene);
    // The temporary copy has a path, so the scene stores it by path.
    ASSERT_NE(bytes.find(path), std::string::npos) << "stored by path";
    addSkyLight(1.0f);
    const SmartReference<SkyBoxResource> before = sky().mSkyBox;
    // Removed from the cache, so the next load must read the file itself.
    Resource::remove(before.get());
    corvane_test::writeWholeFile(path, "no sky in here");

    corvane_test::LogRecorder log;
    EXPECT_FALSE(sky().loadSkyBox(path.c_str()));
    EXPECT_EQ(sky().mSkyBox, before);
    EXPECT_EQ(mScene->mActiveSky, before);
    // The sky light added after the write is still there.
    EXPECT_EQ(sky().mChildren.size(), 1u);
    EXPECT_TRUE(log.contains("cannot open sky " + path));

    log.clear();
    const SmartReference<Scene> back = new Scene();
    ASSERT_TRUE(corvane_test::readScene(*back, bytes));
    EXPECT_TRUE(log.contains("cannot open sky " + path));
    EXPECT_STREQ(Resource::findKey(back->mSky->mSkyBox.get()), "data/sky/Garage.cvsky");
    EXPECT_EQ(back->mActiveSky, back->mSky->mSkyBox);
}

// With no sky at all, both handlers run without a sky. The block stores no path and no data, and
// reading it gives the default sky.
TEST_F(SkyBoxSceneObjectTest, ASkyObjectWithoutASkyStoresNoneAndReadsBackTheDefault)
{
    sky().setSkyBox(nullptr);
    EXPECT_EQ(mScene->mActiveSky, nullptr);
    SkyBoxSceneObject::onChangeBrightness(nullptr, &sky());
    SkyBoxSceneObject::onApplySelectiveBrightness(nullptr, &sky());
    const std::string bytes = corvane_test::writeScene(*mScene);
    inSkyBlock(bytes, [](ReadBlock& block) {
        std::string path;
        EXPECT_FALSE(block.read(Serializer::makeLabel("skyPath"), &path, 1));
        bool full = true;
        EXPECT_TRUE(block.read(Serializer::makeLabel("fullData"), &full, 1));
        EXPECT_FALSE(full);
    });
    const SmartReference<Scene> back = new Scene();
    ASSERT_TRUE(corvane_test::readScene(*back, bytes));
    EXPECT_STREQ(Resource::findKey(back->mSky->mSkyBox.get()), "data/sky/Garage.cvsky");
}

// The presets button opens the browser only through a registered hook.
TEST_F(SkyBoxSceneObjectTest, PresetsShowTheBrowserOnlyThroughTheHook)
{
    // Without a hook the button does nothing.
    SkyBoxSceneObject::onBrowsePresets(nullptr, &sky());
    // Static, because the hook is a lambda without captures and must still reach the window.
    static SmartReference<Window> browser;
    browser = new Window("Sky Browser");
    browser->setHidden(true);
    SkyBoxSceneObject::setBrowsePresetsHook([]() { return browser.get(); });
    SkyBoxSceneObject::onBrowsePresets(nullptr, &sky());
    // The hook and the window are cleared so that no later test sees them.
    SkyBoxSceneObject::setBrowsePresetsHook(nullptr);
    EXPECT_FALSE(browser->getHidden());
    browser = nullptr;
}

// Every control of the subtree, each before its children.
void collect(Control* control, std::vector<Control*>& all)
{
    all.push_back(control);
    for (uint32_t i = 0; i < control->getChildCount(); ++i)
        collect(control->getChild(i).get(), all);
}

// The panel placed by the sky: its drawers, sliders and their ranges, the colour picker on the
// document's clear colour, the one light editor and the handlers behind the controls.
TEST_F(SkyBoxSceneObjectTest, ThePanelEditsTheSkyThroughItsHandlers)
{
    const SmartReference<AutoWindow> panel = new AutoWindow(nullptr);
    panel->setBounds(GUIRect(0, 0, 300, 100));
    sky().placeGUI(panel.get());
    // As the properties panel does once every object has placed its part.
    panel->arrangeElements();
    for (const char* title : {"Sky Light", "Backdrop"})
        ASSERT_TRUE(findByLabel<Drawer>(*panel, title)) << title;
    EXPECT_TRUE(findByLabel<Drawer>(*panel, "Sky Light")->getOpen());
    ASSERT_TRUE(findByLabel<Drawer>(*panel, "Selective Brightness"));
    EXPECT_FALSE(findByLabel<Drawer>(*panel, "Selective Brightness")->getOpen());
    // The closed drawer is opened before the controls are gathered.
    findByLabel<Drawer>(*panel, "Selective Brightness")->setOpen(true);
    std::vector<Control*> all;
    collect(panel.get(), all);
    for (const char* label : {"Brightness", "Child-Light Brightness", "Rotation", "Threshold", "Scale",
                              "Backdrop Brightness", "Backdrop Blur"})
        EXPECT_TRUE(findByLabel<Slider>(*panel, label)) << label;
    Slider* scale = findByLabel<Slider>(*panel, "Scale");
    EXPECT_FLOAT_EQ(scale->getMin(), 0.0001f);
    EXPECT_EQ(scale->getLogScale(), 3.0f);
    EXPECT_EQ(findByLabel<Slider>(*panel, "Brightness")->getLogScale(), 4.0f);
    // The picker edits the document's clear colour in place: it points at its first component.
    EXPECT_EQ(findByLabel<ColorPicker>(*panel, "Color")->getColor(), &mScene->mDocument->mRenderOptions.mClearColor.x);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](Control* c) { return dynamic_cast<SkyBoxLightEditor*>(c); }),
              1);

    // The rotation's text box runs the rotation handler: the value wraps.
    std::vector<TextBox*> boxes;
    for (Control* control : all)
        if (TextBox* box = dynamic_cast<TextBox*>(control))
            boxes.push_back(box);
    // Seven text boxes, one per slider; in panel order the third belongs to Rotation.
    ASSERT_EQ(boxes.size(), 7u);
    TextBox* rotation = boxes[2];
    ASSERT_TRUE(rotation->getConverter()->fromString("-30"));
    // Raising the callback runs the rotation handler, which wraps -30 to 330.
    rotation->mCallback.raise(rotation);
    EXPECT_FLOAT_EQ(sky().getRotation(), 330.0f);

    // "Apply" applies the panel's pair; "Revert" goes back to the neutral one.
    sky().mSelectiveScale = 2.0f;
    Button* apply = findByLabel<Button>(*panel, "Apply");
    apply->mCallback.raise(apply);
    EXPECT_EQ(sky().mAppliedScale, 2.0f);
    Button* revert = findByLabel<Button>(*panel, "Revert");
    revert->mCallback.raise(revert);
    EXPECT_EQ(sky().mAppliedScale, 1.0f);
    // Revert resets both the applied scale and the panel's scale to 1.
    EXPECT_EQ(sky().mSelectiveScale, 1.0f);
    // The mode list shows and sets the backdrop mode.
    ListBox* mode = findByLabel<ListBox>(*panel, "Mode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->getSelectedItem(), SkyRenderSettings::BACKDROP_SKY);
    EXPECT_TRUE(mode->selectItem(SkyRenderSettings::BACKDROP_AMBIENT_SKY));
    EXPECT_EQ(sky().getRenderSettings().mMode, SkyRenderSettings::BACKDROP_AMBIENT_SKY);
    // BACKDROP_COUNT is past the last mode, so the list rejects it and the mode stays.
    EXPECT_FALSE(mode->selectItem(SkyRenderSettings::BACKDROP_COUNT));
    EXPECT_EQ(sky().getRenderSettings().mMode, SkyRenderSettings::BACKDROP_AMBIENT_SKY);
    for (const char* label : {"Image...", "Presets..."})
        EXPECT_TRUE(findByLabel<Button>(*panel, label)) << label;
}

} // namespace
} // namespace vesk
