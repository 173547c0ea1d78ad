/*
 * Tests the scenedump tool by writing scene files with the engine's own serializer, running the
 * tool on them as a child process and comparing its printed lines and exit status. Each test
 * builds a Scene inside a block, writes it through a FileStream and Serializer, and only then
 * calls dump, so the writer is gone before the tool opens the file. A good file prints the object
 * tree, then the materials, then the document settings, and exits 0. Files that are garbage, cut
 * short, missing or only partly readable exit 1 with the messages checked here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "support/ChildProcess.h"
#include "support/GLTest.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

using corvane_test::ChildProcess;

const std::string sScenedump = std::string(CORVANE_TOOLS_DIR) + "/scenedump";

// Scenes build their materials from "data", which the test's working
// folder holds; the tool runs there too.
class scenedump : public corvane_test::GLTest
{
protected:
    // Runs the tool on one path and returns every line it printed; a wrong exit status fails the
    // test with the path attached, but the lines are still returned so callers can check them too.
    std::vector<std::string> dump(const std::string& path, int expectedStatus)
    {
        ChildProcess child({sScenedump, path});
        std::vector<std::string> lines = child.readLines();
        EXPECT_EQ(child.wait(), expectedStatus) << path;
        return lines;
    }
};

TEST_F(scenedump, PrintsTheTreeTheMaterialsAndTheSettings)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("saved.cvscene");
    {
        SmartReference<Scene> scene = new Scene();
        SmartReference<SceneObject> group = new GroupSceneObject(scene.get());
        group->mName = "group";
        scene->addObject(group);
        group->addChild(new GroupSceneObject(scene.get()));
        // The second true reaches the child as well: the inner unnamed group is printed "hidden"
        // too.
        group->setHidden(true, true);
        MeshSceneObject* square = new MeshSceneObject(scene.get());
        square->mName = "square";
        scene->addObject(square);
        // Six triangle indices make the "2 triangles" and eight wireframe indices the "8
        // wireframe" in the dump; vertexCount gives "4 vertices".
        MeshDesc desc;
        desc.indexCount = 6;
        desc.vertexCount = 4;
        desc.wireframeIndexCount = 8;
        SmartReference<Mesh> mesh = new Mesh(desc);
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3, 0, 1, 1, 2, 2, 3, 3, 0};
        // The first six entries of indices are the two triangles (0,1,2 and 0,2,3); the remaining
        // eight are the four edges of the square as pairs.
        std::copy(indices, indices + 6, mesh->mIndices.get());
        std::copy(indices + 6, indices + 14, mesh->mWireframeIndices.get());
        mesh->clearAttrib(Mesh::ATTRIB_POSITION, 3);
        square->setMesh(mesh, MaterialResource::create("Red", nullptr), 0);
        // A mesh object with no mesh set; it is expected to print as "no mesh" with an empty name.
        scene->addObject(new MeshSceneObject(scene.get()));
        CameraSceneObject* close = new CameraSceneObject(scene.get());
        close->mName = "close";
        close->setFieldOfView(30.0f);
        scene->addObject(close);
        LightSceneObject* spot = new LightSceneObject(scene.get());
        spot->mName = "spot";
        spot->mLight->mType = Light::LIGHT_SPOT;
        scene->addObject(spot);
        LightSceneObject* skyLight = new LightSceneObject(scene.get());
        skyLight->mName = "Sky Light 1";
        skyLight->mLight->mType = Light::LIGHT_DIRECTIONAL;
        // Added under the sky rather than the scene, so it is listed as the sky's child; made
        // last, it carries id 10 although it is printed near the top.
        scene->mSky->addChild(skyLight);
        // Surfaces as the settings line "sshotw 640", index 16 of the lines after the tree.
        scene->mDocument->mCaptureWidth = 640;
        FileStream file(path.c_str(), FileStream::OPEN_MODE_WRITE);
        Serializer out(file);
        ASSERT_TRUE(scene->write(out));
    }
    const std::vector<std::string> lines = dump(path, 0);
    // The tree starts with the document, its sky and default "Main Camera" (fov 45) before the
    // added objects; the materials follow it, with "Default" listed before "Red".
    const std::vector<std::string> tree = {
        "DOCO \"Scene\" id 1 flags 0x2",
        "  SKYO \"Sky\" id 2 flags 0x2 sky \"data/sky/Garage.cvsky\" sky lights 1",
        "    LITO \"Sky Light 1\" id 10 flags 0x4 light directional",
        "  CAMO \"Main Camera\" id 3 flags 0x6 fov 45", "  GRPO \"group\" id 4 flags 0xc hidden",
        "    GRPO \"\" id 5 flags 0x4 hidden",
        "  MSHO \"square\" id 6 flags 0x4 mesh 4 vertices 2 triangles 8 wireframe material \"Red\"",
        "  MSHO \"\" id 7 flags 0x4 no mesh",
        "  CAMO \"close\" id 8 flags 0x4 fov 30",
        "  LITO \"spot\" id 9 flags 0x4 light spot",
        "material \"Default\"",
        "material \"Red\"",
    };
    ASSERT_GT(lines.size(), tree.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + tree.size()), tree);
    // Everything after the tree and materials is the settings: 33 lines, from bgcolor first to
    // vpcam last.
    const std::vector<std::string> settings(lines.begin() + tree.size(), lines.end());
    ASSERT_EQ(settings.size(), 33u);
    EXPECT_EQ(settings.front(), "bgcolor 0.05818 0.06772 0.07805 1");
    EXPECT_EQ(settings[16], "sshotw 640");
    EXPECT_EQ(settings.back(), "vpcam 0");
}

TEST_F(scenedump, ASkyStoredInTheSceneIsInline)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("inline.cvscene");
    {
        SmartReference<Scene> scene = new Scene();
        // A sky the cache does not know has no path to be stored by.
        scene->mSky->setSkyBox(SkyBoxResource::create("data/sky/other/blank.cvsky"));
        // With the sky box taken out of the resource cache it has no path, so the dump shows "sky
        // inline" instead of a file name.
        Resource::remove(scene->mSky->mSkyBox.get());
        FileStream file(path.c_str(), FileStream::OPEN_MODE_WRITE);
        Serializer out(file);
        ASSERT_TRUE(scene->write(out));
    }
    const std::vector<std::string> lines = dump(path, 0);
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[1], "  SKYO \"Sky\" id 2 flags 0x2 sky inline sky lights 0");
}

TEST_F(scenedump, FilesThatCannotBeReadExitWithTheLogLine)
{
    corvane_test::TempFolder folder;
    const std::string garbage = folder.file("garbage.cvscene");
    // Eleven bytes, the length of "not a scene", with no scene header at all.
    FileStream(garbage.c_str(), FileStream::OPEN_MODE_WRITE).write("not a scene", 11);
    EXPECT_EQ(dump(garbage, 1), std::vector<std::string>{"cannot find scene file header (invalid file?)"});
    // A file cut short names itself.
    const std::string cut = folder.file("cut.cvscene");
    {
        SmartReference<Scene> scene = new Scene();
        FileStream file(cut.c_str(), FileStream::OPEN_MODE_WRITE);
        Serializer out(file);
        ASSERT_TRUE(scene->write(out));
    }
    // Cuts the last ten bytes off a valid file so the header is found but the body ends early.
    ASSERT_EQ(truncate(cut.c_str(), off_t(std::filesystem::file_size(cut)) - 10), 0);
    EXPECT_EQ(dump(cut, 1), std::vector<std::string>{cut + ": scene file is truncated or damaged (invalid file?)"});
    EXPECT_EQ(dump(folder.file("missing.cvscene"), 1),
              std::vector<std::string>{"cannot open scene file '" + folder.file("missing.cvscene") + "'"});
}

// A file read in part is no file read whole: the dump says what was left
// out, as the program's box names it, before the tree that stands without
// it, and exits 1.
TEST_F(scenedump, AFileReadInPartNamesWhatWasLeftOutAndExits1)
{
    corvane_test::TempFolder folder;
    std::string whole;
    {
        SmartReference<Scene> scene = new Scene();
        for (int i = 0; i < 5; ++i) {
            SmartReference<SceneObject> group = new GroupSceneObject(scene.get());
            group->mName = "group " + std::to_string(i);
            scene->addObject(group);
        }
        // The scene is serialized to memory so its bytes can be edited before they reach a file.
        MemoryWriteStream bytes(1 << 16, 1 << 20);
        Serializer out(bytes);
        ASSERT_TRUE(scene->write(out));
        whole.assign(reinterpret_cast<const char*>(bytes.getData()), size_t(bytes.length()));
    }
    // The groups' kind, as the file holds it, made one no program knows.
    const auto unknownGroups = [&whole](int count) {
        std::string bytes = whole;
        // Each search resumes where the last one hit; the edited tag no longer matches, so the
        // next search moves past it, and count caps how many groups are changed.
        for (size_t at = 0; count > 0 && (at = bytes.find("OPRG", at)) != std::string::npos; --count)
            bytes[at + 3] = 'X';
        return bytes;
    };
    const std::string unknown = "an object of unknown type \"XRPO\"";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> said;
    } rows[] = {
        {"one object", unknownGroups(1),
         {"read in part: 1 part of it could not be read and is left out:", unknown}},
        {"five objects", unknownGroups(5),
         {"read in part: 5 parts of it could not be read and are left out:", unknown, unknown, unknown, unknown,
          "and 1 more"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = folder.file(std::string(row.what) + ".cvscene");
        FileStream(path.c_str(), FileStream::OPEN_MODE_WRITE).write(row.bytes.data(), int64_t(row.bytes.size()));
        const std::vector<std::string> lines = dump(path, 1);
        ASSERT_GT(lines.size(), row.said.size());
        std::vector<std::string> said(lines.begin(), lines.begin() + row.said.size());
        // The first line begins with the file's name, checked below, so it is cut down to start at
        // "read in part" before comparing.
        said[0] = said[0].substr(said[0].find("read in part"));
        EXPECT_EQ(said, row.said);
        // rfind from position 0 returns 0 only if the line starts with the prefix.
        EXPECT_EQ(lines[0].rfind("scene file '" + path + "' ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[row.said.size()], "DOCO \"Scene\" id 1 flags 0x2") << "the tree follows";
    }
    // The same bytes unedited read whole: no notice, exit 0, and the tree is printed first.
    const std::string path = folder.file("whole.cvscene");
    FileStream(path.c_str(), FileStream::OPEN_MODE_WRITE).write(whole.data(), int64_t(whole.size()));
    const std::vector<std::string> lines = dump(path, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "DOCO \"Scene\" id 1 flags 0x2");
}

} // namespace
} // namespace vesk
