// The drawing tools, run on a copy of the data whose material shaders
// cannot be put together: no picture is written over the old one, and the
// tool fails, naming the shader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"
#include "support/WorkingFolder.h"

namespace {

using corvane_test::ChildProcess;
using corvane_test::sTools;
using corvane_test::TempFolder;
using corvane_test::toolEnvironment;

const std::string sBuiltData = std::string(CORVANE_BINARY_DIR) + "/data";
// Included by the image-light pass of every material.
const char sSkyInclude[] = "data/shader/mat/common/sky.h";

// A data folder in the folder: the shaders copied, so that they can be
// broken, everything else linked.
void copyData(const TempFolder& folder)
{
    std::filesystem::create_directory(folder.file("data"));
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(sBuiltData)) {
        const std::string target = folder.file("data/" + entry.path().filename().string());
        if (entry.path().filename() == "shader")
            std::filesystem::copy(entry.path(), target, std::filesystem::copy_options::recursive);
        else
            std::filesystem::create_symlink(entry.path(), target);
    }
}

TEST(DrawingTools, AShaderThatCannotBePutTogetherWritesNoPictureAndFailsNamingIt)
{
    struct Row
    {
        std::vector<std::string> command;
        const char* output;
    };
    const Row rows[] = {
        {{sTools + "render", sBuiltData + "/mesh/sphere.mesh", "--size", "16x16"}, "sphere.png"},
        {{sTools + "matview", sBuiltData + "/mat/chalk.cvmat", "--size", "16"}, "chalk.png"},
        {{sTools + "editorshot", "--size", "64x48", "--frames", "1"}, "editor.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command[0] + " " + row.output);
        TempFolder folder;
        copyData(folder);
        std::filesystem::remove(folder.file(sSkyInclude));
        std::ofstream(folder.file(row.output)) << "old";
        std::vector<std::string> command = row.command;
        command.push_back(folder.file(row.output));
        const std::string log = folder.file("tool.log");
        int status = -1;
        {
            const corvane_test::WorkingFolder inFolder(folder.path());
            ChildProcess tool(command, toolEnvironment(), log);
            status = tool.wait();
        }
        const std::string text = corvane_test::readFile(log);
        EXPECT_EQ(status, 1) << text;
        EXPECT_EQ(corvane_test::readFile(folder.file(row.output)), "old");
        EXPECT_NE(text.find("cannot open #include file '../common/sky.h'"), std::string::npos) << text;
        // The pass's program, by its stage files and the snippet that
        // includes the file.
        const std::regex named(std::filesystem::path(row.command[0]).filename().string() +
                               ": shader ShaderResource:data/shader/mat/mat\\.vert,data/shader/mat/mat\\.frag,"
                               "[^\n]*\\|diffusion/imageLambertian[^\n]* did not build\n");
        EXPECT_TRUE(std::regex_search(text, named)) << text;
        std::vector<std::string> kept = {"data", row.output, "tool.log"};
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(folder.entries(), kept) << "no temporary file is left";
    }
}

} // namespace
