#include "corvane/editor/services/SceneFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <string>

#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "support/GLTest.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

using SceneFileTest = corvane_test::GLTest;

// The scene's lists may grow this many more times, then the next growth
// fails as an allocation there would.
int sGrowthsLeft = 0;

void failWhenNoneLeft()
{
    if (sGrowthsLeft-- <= 0)
        throw std::bad_alloc();
}

// Memory that runs out as the model's group joins the scene (after every
// renderable of it went in) ends the import as memory that runs out in the
// loader does: nothing comes, and the scene is as it was.
TEST_F(SceneFileTest, MemoryThatRunsOutAsTheModelJoinsTheSceneLeavesTheSceneUnchanged)
{
    const corvane_test::TempFolder folder;
    const std::string path = folder.file("parts.obj");
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\ng b\nf 1 2 3\n";
    const struct
    {
        int growths;
        bool imported;
    } cases[] = {{2, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.growths);
        const SmartReference<Scene> scene = new Scene();
        const size_t children = scene->mRoot->mChildren.size();
        const float framed[3] = {scene->mMainCamera->mLocalMatrix[12], scene->mMainCamera->mLocalMatrix[13],
                                 scene->mMainCamera->mLocalMatrix[14]};
        ImportFailure failure;
        corvane_test::LogRecorder log;
        sGrowthsLeft = c.growths;
        Scene::setAllocationProbe(failWhenNoneLeft);
        const SmartReference<SceneObject> group =
            SceneFile::importModel(*scene, path.c_str(), 0, scene->mMainCamera, &failure);
        Scene::setAllocationProbe(nullptr);
        EXPECT_EQ(bool(group), c.imported);
        EXPECT_EQ(scene->mRoot->mChildren.size(), children + (c.imported ? 1 : 0));
        EXPECT_EQ(scene->mRenderables.size(), c.imported ? 2u : 0u);
        if (c.imported)
            continue;
        EXPECT_EQ(failure.reason, ImportFailure::REASON_MEMORY);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back(), "cannot import model " + path + ", out of memory");
        EXPECT_EQ(scene->mMainCamera->mLocalMatrix[12], framed[0]) << "the camera stays where it was";
        EXPECT_EQ(scene->mMainCamera->mLocalMatrix[13], framed[1]);
        EXPECT_EQ(scene->mMainCamera->mLocalMatrix[14], framed[2]);
    }
}

// Memory that runs out anywhere as a scene file is read (here where a mesh
// object's renderable joins the list) fails the read, under either rule for
// refused buffers, and leaves nothing of the file behind; the log says so,
// naming the file.
TEST_F(SceneFileTest, MemoryThatRunsOutAsASceneIsReadFailsTheRead)
{
    constexpr int sParts = 6;
    const corvane_test::TempFolder folder;
    const std::string model = folder.file("parts.obj"), path = folder.file("parts.cvscene");
    {
        std::ofstream obj(model);
        obj << "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        for (int i = 0; i < sParts; ++i)
            obj << "g part" << i << "\nf 1 2 3\n";
    }
    {
        const SmartReference<Scene> scene = new Scene();
        ASSERT_TRUE(SceneFile::importModel(*scene, model.c_str(), 0, nullptr));
        FileStream file(path.c_str(), FileStream::OPEN_MODE_WRITE);
        Serializer out(file);
        ASSERT_TRUE(scene->write(out));
    }
    const struct
    {
        int growths;
        RefusedBuffers::Rule rule;
        bool read;
    } cases[] = {
        {0, RefusedBuffers::RULE_FAIL, false},        {3, RefusedBuffers::RULE_FAIL, false},
        {sParts - 1, RefusedBuffers::RULE_FAIL, false}, {3, RefusedBuffers::RULE_KEEP_MESHES, false},
        {sParts, RefusedBuffers::RULE_FAIL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.growths << " growths, rule " << int(c.rule));
        const SmartReference<Scene> scene = new Scene();
        FileStream stream;
        ASSERT_TRUE(SceneFile::open(stream, path.c_str()));
        corvane_test::LogRecorder log;
        bool read = false, memoryRanOut = true;
        sGrowthsLeft = c.growths;
        Scene::setAllocationProbe(failWhenNoneLeft);
        EXPECT_NO_THROW(read = SceneFile::read(*scene, stream, c.rule, &memoryRanOut));
        Scene::setAllocationProbe(nullptr);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(memoryRanOut, !c.read);
        EXPECT_EQ(log.contains(path + ": cannot read scene file, out of memory"), !c.read);
        EXPECT_EQ(bool(scene->mRoot), c.read);
        EXPECT_EQ(scene->mRenderables.size(), c.read ? size_t(sParts) : 0u);
    }
}

} // namespace
} // namespace vesk
