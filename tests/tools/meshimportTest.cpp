/*
 * Runs the meshimport tool as a child process on model files written into a temporary folder, then
 * checks its exit status, its log lines and whether a scene file was saved. runExpecting runs a
 * command, collects its output lines and checks the status; hasLine looks for a piece of text in
 * those lines. A successful import is checked by running scenedump on the saved scene. A failing
 * one must print a given line, exit with 1 and leave no scene file behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/CrashingModels.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"

namespace {

using corvane_test::ChildProcess;

using corvane_test::sTools;

std::vector<std::string> runExpecting(const std::vector<std::string>& arguments, int expectedStatus)
{
    // All output lines are read before waiting, then the status is compared; on a mismatch the
    // second argument labels the failure.
    ChildProcess child(arguments);
    std::vector<std::string> lines = child.readLines();
    EXPECT_EQ(child.wait(), expectedStatus) << arguments[1];
    return lines;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& text)
{
    // Matches the text anywhere in a line, so words before or after it in that line do not matter.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The tools run in the test's working folder, which holds "data".
class meshimport : public ::testing::Test
{
protected:
    corvane_test::TempFolder mFolder;
};

TEST_F(meshimport, AnOBJBecomesAGroupOfMeshObjectsInASavedScene)
{
    const std::string model = mFolder.file("crate.final.obj");
    // One quad in group "lid": four vertices, which the import splits into the two triangles the
    // dump expects.
    std::ofstream(model) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\ng lid\nf 1 2 3 4\n";
    const std::string scene = mFolder.file("crate.cvscene");
    runExpecting({sTools + "meshimport", model, scene, "--tangents", "1"}, 0);
    const std::vector<std::string> dump = runExpecting({sTools + "scenedump", scene}, 0);
    // Indentation shows nesting: the group named after the file up to its first dot, "crate",
    // holds the mesh object "lid".
    EXPECT_TRUE(hasLine(dump, "  GRPO \"crate\"")) << dump.size();
    EXPECT_TRUE(hasLine(dump, "    MSHO \"lid\" ")) << dump.size();
    EXPECT_TRUE(hasLine(dump, "mesh 4 vertices 2 triangles 8 wireframe material \"Default\"")) << dump.size();
}

TEST_F(meshimport, AModelThatCannotBeReadExitsWithTheLogLine)
{
    const std::string missing = mFolder.file("missing.obj");
    // A path that was never written: the tool must exit with 1, name the path in its log line and
    // create no scene.
    const std::vector<std::string> lines = runExpecting({sTools + "meshimport", missing, mFolder.file("out.cvscene")}, 1);
    EXPECT_TRUE(hasLine(lines, "cannot open model file " + missing));
    std::ifstream saved(mFolder.file("out.cvscene"));
    EXPECT_FALSE(saved.good()) << "nothing is saved";
}

// No triangle with an area, however the file comes to have none.
TEST_F(meshimport, AModelWithNothingToDrawExitsWithALineThatSaysSo)
{
    // 4096 bytes, each computed from its index by a fixed multiply and shift, so the junk file is
    // the same on every run.
    std::string junk(4096, '\0');
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 2654435761u) >> 13);
    // Five ways to reach no triangle with an area: all zero bytes, junk bytes, face indices past
    // the three vertices in both directions, coordinates that are NaN or too large for a float
    // (1e39), and three points on one line.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"zeros.obj", std::string(4096, '\0')},
        {"junk.obj", junk},
        {"outside.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 4 5 6\nf -4 -5 -6\n"},
        {"nan.obj", "v nan nan nan\nv 1e39 0 0\nv 0 -1e39 0\nf 1 2 3\n"},
        {"flat.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n"},
    };
    for (const auto& c : cases) {
        // Every case writes to the same scene path; since no case may create it, each check sees
        // only its own run.
        const std::string model = mFolder.file(c.name), scene = mFolder.file("nothing.cvscene");
        std::ofstream(model, std::ios::binary) << c.bytes;
        const std::vector<std::string> lines = runExpecting({sTools + "meshimport", model, scene}, 1);
        EXPECT_TRUE(hasLine(lines, "model " + model + " holds nothing to draw")) << c.name;
        EXPECT_FALSE(std::ifstream(scene).good()) << c.name << ": nothing is saved";
    }
}

// The import library runs in the model reader: a file it crashes on ends the
// import with the reason, and the tool with status 1.
TEST_F(meshimport, AModelTheImportLibraryCrashesOnExitsWithTheReason)
{
    // crashingModels gives each file's name, its text and the reason the tool must print after the
    // model path.
    for (const corvane_test::CrashingModel& c : corvane_test::crashingModels()) {
        const std::string model = mFolder.file(c.name), scene = mFolder.file("crash.cvscene");
        std::ofstream(model, std::ios::binary) << c.text;
        const std::vector<std::string> lines = runExpecting({sTools + "meshimport", model, scene}, 1);
        EXPECT_TRUE(hasLine(lines, "cannot import model " + model + ": " + c.reason)) << c.name;
        EXPECT_FALSE(std::ifstream(scene).good()) << c.name << ": nothing is saved";
    }
}

// What the import library says it skipped of a file it read on is in the
// output, and the scene is saved with what came.
TEST_F(meshimport, WhatTheLibrarySkippedIsInTheOutput)
{
    // Files the import library reads while skipping a part: an FBX UV channel mapped ByEdge, and a
    // COLLADA node whose geometry reference names an ID that does not exist. The library's message
    // must reach the tool's output.
    const struct {
        const char* name;
        std::string text;
        const char* said;
    } cases[] = {
        {"edges.fbx", corvane_test::fbxWithUVMapping("ByEdge"),
         "FBX: ignoring vertex data channel, access type not implemented: ByEdge,Direct"},
        {"missing.dae",
         corvane_test::colladaTriangle({"<node id=\"m\" name=\"m\"><instance_geometry url=\"#gone\"/></node>", ""}),
         "Collada: Unable to find geometry for ID \"gone\". Skipping."},
    };
    for (const auto& c : cases) {
        const std::string model = mFolder.file(c.name), scene = mFolder.file("out.cvscene");
        std::ofstream(model) << c.text;
        const std::vector<std::string> lines = runExpecting({sTools + "meshimport", model, scene}, 0);
        EXPECT_TRUE(hasLine(lines, c.said)) << c.name;
        // Unlike the failures above, the tool exits with 0 and the scene file exists.
        EXPECT_TRUE(std::ifstream(scene).good()) << c.name;
    }
}

// One triangle whose index list holds "1=2" where "1 2" belongs: the
// import library would append zeros to that list without end. The child
// runs with a memory bound, so a file that slips through ends in the
// bound's abort, not in the machine's memory.
TEST_F(meshimport, ACOLLADAIndexListThatIsNoListIsRefused)
{
    const std::string model = mFolder.file("broken.dae");
    std::ofstream(model)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<library_geometries><geometry id=\"tri\"><mesh>\n"
           "<source id=\"pos\"><float_array id=\"pos-array\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>\n"
           "<technique_common><accessor source=\"#pos-array\" count=\"3\" stride=\"3\"><param name=\"X\" "
           "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
           "</technique_common></source>\n"
           "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>\n"
           "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/><p>0 1=2</p></triangles>\n"
           "</mesh></geometry></library_geometries>\n"
           "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"n\" name=\"n\"><instance_geometry "
           "url=\"#tri\"/></node></visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
    std::vector<std::string> command = {sTools + "meshimport", model, mFolder.file("out.cvscene")};
    corvane_test::ScopedEnvironment environment;
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the bound is a resident-memory limit of 1024 MB added to any options
    // already set, since a sanitized process reserves far more address space than it uses.
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.set("ASAN_OPTIONS", std::string(options ? options : "") + ":hard_rss_limit_mb=1024");
#else
    // Otherwise prlimit runs the tool with its address space capped at 4000000000 bytes; the tool
    // then comes fourth, and runExpecting labels a failure with "--as=4000000000".
    command.insert(command.begin(), {"prlimit", "--as=4000000000", "--"});
#endif
    const std::vector<std::string> lines = runExpecting(command, 1);
    // The tool must turn the file down by itself, with status 1 and this line, rather than end in
    // the bound's abort.
    EXPECT_TRUE(hasLine(lines, "collada index list holds something other than numbers"));
}

} // namespace
