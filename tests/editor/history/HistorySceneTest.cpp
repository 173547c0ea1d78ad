// The history over a real scene: what Scene::read makes of a state must
// write back the same bytes for every kind of object and material, or
// every undo would store a new state; and edits that only remove or move
// objects are undone like any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/editor/history/History.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/core/SubroutineRegistry.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/Stream.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "cpr/src/TextureDesc.h"
#include "scene/MeshFixtures.h"
#include "scene/SceneFixtures.h"
#include "scene/sky/SkyFixtures.h"

using corvane_test::Channel;
using corvane_test::makeMesh;
using corvane_test::writeScene;
using vesk::SceneObject;
using vesk::SmartReference;

namespace {

// For each subroutine class, the first text of the material fuzz corpus
// (in name order) whose print names it.
std::vector<std::string> corpusTextPerClass()
{
    // The files are sorted because directory_iterator gives no order, which makes "first in name
    // order" the same on every run.
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(CORVANE_SOURCE_DIR) + "/fuzz/corpus/MaterialTextFuzz"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (int row = 0; row < vesk::SubroutineRegistry::sClassCount; ++row) {
        // A text matches when the parsed material's printed form holds a line of "= " and the
        // class name, so the raw file text alone never counts.
        const std::string naming = std::string("= ") + vesk::SubroutineRegistry::sClasses[row].className + "\n";
        for (const std::filesystem::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            vesk::MaterialResource material;
            material.read(text.str().c_str());
            if (material.toString().find(naming) != std::string::npos) {
                texts.push_back(text.str());
                // Only the first matching file is kept for each class.
                break;
            }
        }
    }
    // One text can be first for several classes; sorting and dropping duplicates keeps each text
    // once.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

class HistorySceneTest : public corvane_test::SceneGLTest
{
protected:
    template <typename Kind>
    Kind* add(const char* name, SceneObject* parent = nullptr)
    {
        Kind* object = new Kind(mScene.get());
        object->mName = name;
        // Each object gets a fresh ID from the scene and goes under the root when no parent is
        // given.
        object->mUID = mScene->generateID();
        (parent ? parent : mScene->mRoot.get())->addChild(object);
        return object;
    }

    // Every kind of object the scene file holds, with values away from
    // their defaults, and a material of every subroutine class.
    void buildEveryKind()
    {
        vesk::DocumentSceneObject& document = *mScene->mDocument;
        document.mCaptureWidth = 640;
        document.mStereoMode = 1;
        document.mEyeSeparation = 0.25f;
        document.mRenderOptions.mWireframe = true;
        document.mWatermark.mDark = true;

        int index = 0;
        // The materials are named "corpus 0", "corpus 1" and so on in sorted text order. The
        // meshes below look up the first two by those names.
        for (const std::string& text : corpusTextPerClass())
            vesk::MaterialResource::create(("corpus " + std::to_string(index++)).c_str(), text.c_str());
        // At least eleven distinct texts must have been found.
        ASSERT_GT(index, 10);

        SceneObject* outer = add<vesk::GroupSceneObject>("Outer");
        outer->mLocalMatrix[12] = 1.5f;
        SceneObject* inner = add<vesk::GroupSceneObject>("Inner", outer);
        inner->mFlags |= SceneObject::FLAG_COLLAPSED;
        const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const struct {
            const char* name;
            std::vector<Channel> channels;
            const char* material;
        } meshes[] = {
            {"Positions", {{vesk::Mesh::ATTRIB_POSITION, 3, positions}}, nullptr},
            {"Lit",
             {{vesk::Mesh::ATTRIB_POSITION, 3, positions},
              {vesk::Mesh::ATTRIB_NORMAL, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1}},
              {vesk::Mesh::ATTRIB_TEXCOORD0, 2, {0, 0, 1, 0, 0, 1}},
              {vesk::Mesh::ATTRIB_COLOR, 4, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f}}},
             "corpus 0"},
            {"Tangents",
             {{vesk::Mesh::ATTRIB_POSITION, 3, positions},
              {vesk::Mesh::ATTRIB_TANGENT, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0}},
              {vesk::Mesh::ATTRIB_BITANGENT, 3, {0, 1, 0, 0, 1, 0, 0, 1, 0}},
              {vesk::Mesh::ATTRIB_NORMAL, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1}},
              {vesk::Mesh::ATTRIB_TEXCOORD0, 2, {0, 0, 1, 0, 0, 1}},
              {vesk::Mesh::ATTRIB_TEXCOORD1, 2, {0, 0, 2, 0, 0, 2}}},
             "corpus 1"},
        };
        for (const auto& m : meshes) {
            vesk::MeshSceneObject* object = add<vesk::MeshSceneObject>(m.name, inner);
            const SmartReference<vesk::MaterialResource> material =
                m.material ? vesk::MaterialResource::create(m.material, nullptr) : nullptr;
            object->setMesh(makeMesh(3, {0, 1, 2}, m.channels, {0, 1, 1, 2}), material, 1);
        }

        vesk::CameraSceneObject* camera = add<vesk::CameraSceneObject>("Close-up");
        camera->setFieldOfView(30.0f);
        camera->mPostEffect.mToneMap = 1;
        camera->mPostEffect.mGrain = 0.125f;
        camera->mDOF.mEnabled = true;
        ASSERT_TRUE(camera->mDOF.importAperture("data/texture/aperture/Hexagon.dds"));

        vesk::LightSceneObject* spot = add<vesk::LightSceneObject>("Spot", outer);
        spot->mLight->mType = vesk::Light::LIGHT_SPOT;
        spot->mLight->mGel = vesk::TextureResource::create("data/texture/white.tga", cpr::TextureDesc(), 0);
        spot->mLight->mGelTiling = 2.0f;
        // The gel must have loaded, or the light would go through the round trip without one.
        ASSERT_TRUE(spot->mLight->mGel);
    }

    void addSkyLight()
    {
        // This light goes under the sky object rather than under the root.
        vesk::LightSceneObject* light = add<vesk::LightSceneObject>("Sky Light", mScene->mSky);
        light->mLight->mType = vesk::Light::LIGHT_DIRECTIONAL;
        light->mLight->mBrightness = 3.0f;
    }

    // Where two scene files part, by block, for the failure message.
    static std::string firstDifference(const std::string& a, const std::string& b)
    {
        std::vector<size_t> offsets;
        // offsets gets the start of each labelled block of a, and each block runs to the next
        // offset or to the end of a.
        const std::vector<std::string> labels = corvane_test::blockLabels(a, &offsets);
        for (size_t i = 0; i < labels.size(); ++i) {
            const size_t end = i + 1 < labels.size() ? offsets[i + 1] : a.size();
            // The same byte range of b is compared, so this assumes the blocks sit at the same
            // offsets in both files. The first block that differs is named.
            if (a.compare(offsets[i], end - offsets[i], b, offsets[i], end - offsets[i]) != 0)
                return "block " + std::to_string(i) + " '" + labels[i] + "'";
        }
        // Every block of a matched, so any difference lies past a's last byte, that is, b is
        // longer.
        return "the end";
    }

    void expectRoundTrip()
    {
        const std::string first = writeScene(*mScene);
        const SmartReference<vesk::Scene> other = new vesk::Scene();
        ASSERT_TRUE(corvane_test::readScene(*other, first));
        const std::string second = writeScene(*other);
        // The sizes are checked on their own so that both lengths show on failure. The byte check
        // names the first differing block instead of printing both files.
        EXPECT_EQ(second.size(), first.size());
        EXPECT_TRUE(second == first) << "first difference at " << firstDifference(first, second);
    }

    // Reads the state steps away into the scene.
    void revert(vesk::History& history, int steps)
    {
        // history.revert gives a stream over the state that many steps away. After the scene has
        // read from it, the same stream goes back to finishRevert.
        vesk::Stream* stream = history.revert(steps);
        ASSERT_NE(stream, nullptr);
        vesk::Serializer in(*stream);
        EXPECT_TRUE(mScene->read(in));
        history.finishRevert(stream);
    }

    std::vector<std::string> childNames(const SceneObject* object) const
    {
        std::vector<std::string> names;
        for (const SmartReference<SceneObject>& child : object->mChildren)
            names.push_back(child->mName);
        return names;
    }
};

TEST_F(HistorySceneTest, EveryKindWritesBackTheBytesItWasReadFrom)
{
    const struct {
        const char* name;
        bool inlineSky;
    } skies[] = {{"sky by path", false}, {"inline sky", true}};
    for (const auto& sky : skies) {
        SCOPED_TRACE(sky.name);
        // Each pass resets the scene before building, so both passes start from the same objects.
        mScene->reset();
        buildEveryKind();
        if (sky.inlineSky) {
            // An 8-sized cube with 0.5 in every channel of every texel.
            mScene->mSky->setSkyBox(vesk::SkyBoxResource::createFromImage(corvane_test::makeCube(
                8, [](const float[3], float rgba[4]) { rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.5f; })));
        } else {
            ASSERT_TRUE(mScene->mSky->loadSkyBox("data/sky/other/preview.cvsky"));
        }
        addSkyLight();
        expectRoundTrip();
    }
}

TEST_F(HistorySceneTest, RemovingTheOnlyChildAndReorderingSiblingsAreUndone)
{
    SceneObject* group = add<vesk::GroupSceneObject>("Group");
    add<vesk::GroupSceneObject>("Only Child", group);
    add<vesk::GroupSceneObject>("Leaf");
    vesk::History history(mScene.get());
    // The first push records the three-object scene as the base to undo to.
    ASSERT_TRUE(history.pushIfModified());
    const std::vector<std::string> rootOrder = childNames(mScene->mRoot.get());

    // This leaves Group with no children, which is the case under test.
    group->removeChild(group->mChildren[0].get());
    EXPECT_TRUE(history.pushIfModified());
    // A step of -1 goes one state back, to the base.
    revert(history, -1);
    // Group is looked up again by name after the read instead of through the earlier pointer.
    SmartReference<SceneObject> back = mScene->findObjectByName("Group");
    ASSERT_TRUE(back);
    EXPECT_EQ(childNames(back.get()), std::vector<std::string>{"Only Child"});
    // What was read writes back as the state undone to.
    EXPECT_FALSE(history.pushIfModified());

    SceneObject* root = mScene->mRoot.get();
    const SmartReference<SceneObject> leaf = mScene->findObjectByName("Leaf");
    // Leaf is taken out and put back at index 0, which moves it to the front of the root's
    // children. It is held in a SmartReference across the removal.
    root->removeChild(leaf.get());
    root->addChild(leaf.get(), 0);
    // This checks that the move changed the order; otherwise the push below would prove nothing.
    ASSERT_NE(childNames(root), rootOrder);
    EXPECT_TRUE(history.pushIfModified());
    revert(history, -1);
    EXPECT_EQ(childNames(mScene->mRoot.get()), rootOrder);
    // The reverted order writes back as the state it was undone to, so no new state is pushed.
    EXPECT_FALSE(history.pushIfModified());
}

} // namespace
