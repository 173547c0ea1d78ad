// Every tool that takes paths reads and writes them against the folder it
// was started in, wherever its data lies, takes no empty path, and no
// relative one once that folder is gone; every program reads its options
// by one rule and holds their values to their kinds and ranges.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"
#include "support/WorkingFolder.h"

namespace {

using corvane_test::ChildProcess;

// One run from the scratch folder: the tool and its arguments, and what it
// shows when it found its paths: a file it leaves in the scratch folder, or
// a line it prints.
struct ToolRun
{
    const char* name;
    std::vector<std::string> arguments;
    const char* made;
    const char* line;
};

// Names the run in the test's name and its messages.
void PrintTo(const ToolRun& run, std::ostream* out)
{
    *out << run.name;
}

// One run with an empty path among arguments that would otherwise do.
struct EmptyPathRun
{
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const EmptyPathRun& run, std::ostream* out)
{
    *out << run.name;
}

// The scene the runs that read one are given.
const std::string sScene = "scene.cvscene";

const ToolRun sRuns[] = {
    {"meshimport", {"meshimport", "model.obj", "out.cvscene"}, "out.cvscene", nullptr},
    {"renderModel", {"render", "model.obj", "model.png", "--size", "8x8", "--samples", "1"}, "model.png", nullptr},
    {"renderScene", {"render", sScene, "scene.png", "--size", "8x8", "--samples", "1"}, "scene.png", nullptr},
    {"scenedump", {"scenedump", sScene}, nullptr, "wireframe material \"Default\""},
    {"editorshot", {"editorshot", "shot.png", "--size", "320x200", "--frames", "1", sScene}, "shot.png",
     nullptr},
    {"matview", {"matview", "m.cvmat", "m.png", "--size", "8"}, "m.png", nullptr},
    {"skymake", {"skymake", "in.png", "in.cvsky"}, "in.cvsky", nullptr},
    {"imgconv", {"imgconv", "in.png", "in.tga"}, "in.tga", nullptr},
    {"gui_demo", {"gui_demo", "--screenshot", "demo.png"}, "demo.png", nullptr},
    {"gui_skins", {"gui_skins", "skins"}, "skins/control/button.tga", nullptr},
    {"matdata", {"matdata", "textures", "fixtures"}, "textures/black.tga", nullptr},
    {"fontsheet", {"fontsheet", "font"}, "font/segoeUI9.tga", nullptr},
    {"meshgen", {"meshgen", "sphere.mesh"}, "sphere.mesh", nullptr},
    {"cpr_smoke", {"cpr_smoke", "smoke.png"}, "smoke.png", nullptr},
};

// One row per tool; the empty path is now the input, now the output, now
// an optional one.
const EmptyPathRun sEmptyPathRuns[] = {
    {"meshimport", {"meshimport", "model.obj", ""}},
    {"render", {"render", "", "model.png", "--size", "8x8", "--samples", "1"}},
    {"scenedump", {"scenedump", ""}},
    {"editorshot", {"editorshot", "shot.png", "--size", "320x200", "--frames", "1", ""}},
    {"matview", {"matview", "m.cvmat", "", "--size", "8"}},
    {"skymake", {"skymake", "", "in.cvsky"}},
    {"imgconv", {"imgconv", "in.png", ""}},
    {"gui_demo", {"gui_demo", "--screenshot", ""}},
    {"gui_skins", {"gui_skins", ""}},
    {"matdata", {"matdata", "textures", ""}},
    {"fontsheet", {"fontsheet", "", "m.cvmat", "font"}},
    {"meshgen", {"meshgen", ""}},
    {"cpr_smoke", {"cpr_smoke", ""}},
    {"modelreader", {"../modelreader", "--tangents", "0", ""}},
};

// Every program with a line that would do its work. The program sits
// above the tools.
const ToolRun sPrograms[] = {
    {"meshimport", {"meshimport", "model.obj", "out.cvscene"}, nullptr, nullptr},
    {"render", {"render", sScene, "scene.png", "--size", "8x8", "--samples", "1"}, nullptr, nullptr},
    {"scenedump", {"scenedump", sScene}, nullptr, nullptr},
    {"editorshot", {"editorshot", "shot.png", "--size", "320x200", "--frames", "1", sScene}, nullptr, nullptr},
    {"matview", {"matview", "m.cvmat", "m.png", "--size", "8"}, nullptr, nullptr},
    {"skymake", {"skymake", "in.png", "in.cvsky"}, nullptr, nullptr},
    {"skymakeProcedural", {"skymake", "--procedural", "blank", "blank.cvsky"}, nullptr, nullptr},
    {"imgconv", {"imgconv", "in.png", "in.tga"}, nullptr, nullptr},
    {"imgconvInfo", {"imgconv", "--info", "in.png"}, nullptr, nullptr},
    {"gui_demo", {"gui_demo", "--screenshot", "demo.png"}, nullptr, nullptr},
    {"gui_skins", {"gui_skins", "skins"}, nullptr, nullptr},
    {"matdata", {"matdata", "textures", "fixtures"}, nullptr, nullptr},
    {"fontsheet", {"fontsheet", "font"}, nullptr, nullptr},
    {"meshgen", {"meshgen", "sphere.mesh"}, nullptr, nullptr},
    {"cpr_smoke", {"cpr_smoke", "smoke.png"}, nullptr, nullptr},
    {"cpr_info", {"cpr_info"}, nullptr, nullptr},
    {"corvane", {"../corvane", sScene}, nullptr, nullptr},
    {"modelreader", {"../modelreader", "--tangents", "0", "model.obj"}, nullptr, nullptr},
};

// A value option of a program and values it does not take, each put in
// the place of the option's value in a line that would otherwise do.
struct BadValues
{
    const char* name;
    std::vector<std::string> arguments;
    const char* option;
    const char* takes;
    std::vector<std::string> values;
};

void PrintTo(const BadValues& run, std::ostream* out)
{
    *out << run.name;
}

// One value a row: the option's range shows in what the refusal says it
// takes, and each kind's reading is the command line's own (its test
// holds the values of every kind).
const BadValues sBadValues[] = {
    {"renderSize", {"render", "model.obj", "model.png", "--size", "8x8", "--samples", "1"}, "--size",
     "a size WxH, W and H whole numbers from 1 to 32768", {"8x32769"}},
    {"renderSamples", {"render", "model.obj", "model.png", "--size", "8x8", "--samples", "1"}, "--samples",
     "a whole number from 1 to 16", {"17"}},
    {"editorshotSize", {"editorshot", "shot.png", "--size", "320x200", "--frames", "1"}, "--size",
     "a size WxH, W and H whole numbers from 1 to 16384", {"16385x200"}},
    {"editorshotFrames", {"editorshot", "shot.png", "--size", "320x200", "--frames", "1"}, "--frames",
     "a whole number from 1 to 10000", {"0"}},
    {"matviewSize", {"matview", "m.cvmat", "m.png", "--size", "8"}, "--size", "a whole number from 1 to 4096",
     {"4097"}},
    {"meshimportTangents", {"meshimport", "model.obj", "out.cvscene", "--tangents", "0"}, "--tangents",
     "a whole number from 0 to 3", {"99", "abc"}},
    {"gui_demoHold", {"gui_demo", "--hold-scroll-arrow", "0.5"}, "--hold-scroll-arrow", "a number from 0.1 to 60",
     {"abc"}},
    {"skymakeProcedural", {"skymake", "--procedural", "blank", "blank.cvsky"}, "--procedural",
     "one of garage|preview|blank|studio|overcast|sunset", {"night"}},
    {"modelreaderTangents", {"../modelreader", "--tangents", "0", "model.obj"}, "--tangents",
     "a whole number from 0 to 3", {"-1", "nan", "99999999999", "4"}},
};

// A run from a folder removed after it was entered: "S/" stands for the
// scratch folder's absolute path. A relative path in the line is refused;
// a line of absolute paths does its work.
struct RemovedFolderRun
{
    const char* name;
    std::vector<std::string> arguments;
    // What a run that took a relative path against the data folder would
    // have written there, or what a line of absolute paths writes.
    const char* written;
    bool refused;
};

void PrintTo(const RemovedFolderRun& run, std::ostream* out)
{
    *out << run.name;
}

const RemovedFolderRun sRemovedFolderRuns[] = {
    {"render", {"render", "S/model.obj", "removed.png", "--size", "8x8", "--samples", "1"}, "removed.png", true},
    {"meshimport", {"meshimport", "S/model.obj", "removed.cvscene"}, "removed.cvscene", true},
    {"scenedump", {"scenedump", "removed.cvscene"}, "removed.cvscene", true},
    {"corvane", {"../corvane", "removed.cvscene"}, "removed.cvscene", true},
    {"meshimportAbsolute", {"meshimport", "S/model.obj", "S/absolute.cvscene"}, "S/absolute.cvscene", false},
};

using corvane_test::sLeakSuppressions;

std::vector<std::string> runByName(const std::vector<std::string>& arguments, int& status)
{
    std::vector<std::string> command = {"/usr/bin/env", sLeakSuppressions,
                                        std::string(CORVANE_TOOLS_DIR) + "/" + arguments[0]};
    command.insert(command.end(), arguments.begin() + 1, arguments.end());
    ChildProcess child(command);
    std::vector<std::string> lines = child.readLines();
    status = child.wait();
    return lines;
}

// The inputs every run may read, in a scratch folder that holds no "data".
template <typename Run>
class ScratchInputs : public ::testing::TestWithParam<Run>
{
protected:
    void SetUp() override
    {
        corvane_test::writeWholeFile(mScratch.file("model.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        corvane_test::writeWholeFile(mScratch.file("m.cvmat"), "@Sub SRAlbedo = SRAlbedoMap\n    Color = 1 0 0\n@End\n"
                                                               "@Sub SRDiffusion = SRDiffusionUnlit\n@End\n"
                                                               "@Sub SRMerge = SRMerge\n@End\n");
        const vesk::SmartReference<vesk::Image> panorama =
            corvane_test::patternImage(vesk::ImageDesc(32, 16, cpr::PIXEL_FORMAT_BGRA8));
        ASSERT_TRUE(vesk::ImageLoader::writeFile(panorama, mScratch.file("in.png").c_str()));
        for (const char* folder : {"skins", "skins/control", "skins/viewport", "textures", "fixtures", "font"})
            ASSERT_EQ(mkdir(mScratch.file(folder).c_str(), 0755), 0);
        const std::vector<std::string>& arguments = this->GetParam().arguments;
        if (std::find(arguments.begin(), arguments.end(), sScene) != arguments.end()) {
            int status = -1;
            runByName({"meshimport", mScratch.file("model.obj"), mScratch.file(sScene)}, status);
            ASSERT_EQ(status, 0);
        }
    }

    corvane_test::TempFolder mScratch;
};

class toolPaths : public ScratchInputs<ToolRun>
{
};

class toolEmptyPaths : public ScratchInputs<EmptyPathRun>
{
};

class toolBadValues : public ScratchInputs<BadValues>
{
};

class toolRemovedFolder : public ScratchInputs<RemovedFolderRun>
{
protected:
    // The path a row names, "S/" standing for the scratch folder.
    std::string resolved(const std::string& path) const
    {
        return path.compare(0, 2, "S/") == 0 ? mScratch.file(path.substr(2)) : path;
    }
};

// Runs a program of the build from the working folder to its end; its
// exit status, and its standard output and errors as one text.
int runLogged(const std::vector<std::string>& arguments, std::string& said)
{
    corvane_test::TempFolder logs;
    std::vector<std::string> command = {std::string(CORVANE_TOOLS_DIR) + "/" + arguments[0]};
    command.insert(command.end(), arguments.begin() + 1, arguments.end());
    ChildProcess child(command, corvane_test::toolEnvironment(), logs.file("said.log"));
    const int status = child.wait();
    said = corvane_test::readFile(logs.file("said.log"));
    return status;
}

class toolOptions : public ScratchInputs<ToolRun>
{
protected:
    // The line with the arguments put before and after it.
    std::vector<std::string> line(const std::vector<std::string>& before, const std::vector<std::string>& after)
    {
        const std::vector<std::string>& given = GetParam().arguments;
        std::vector<std::string> arguments = {given[0]};
        arguments.insert(arguments.end(), before.begin(), before.end());
        arguments.insert(arguments.end(), given.begin() + 1, given.end());
        arguments.insert(arguments.end(), after.begin(), after.end());
        return arguments;
    }

    std::string usage() const
    {
        const std::string& program = GetParam().arguments[0];
        return "usage: " + program.substr(program.rfind('/') + 1) + " ";
    }
};

TEST_P(toolPaths, RelativePathsAreTheCallersFolders)
{
    const ToolRun& tool = GetParam();
    const corvane_test::WorkingFolder inScratch(mScratch.path());
    int status = -1;
    const std::vector<std::string> lines = runByName(tool.arguments, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.compare(0, 6, "cannot") == 0; }));
    if (tool.made) {
        EXPECT_EQ(access(mScratch.file(tool.made).c_str(), R_OK), 0) << tool.made;
    }
    if (tool.line) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&tool](const std::string& line) { return line.find(tool.line) != std::string::npos; }));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, toolPaths, ::testing::ValuesIn(sRuns),
                         [](const ::testing::TestParamInfo<ToolRun>& info) { return std::string(info.param.name); });

TEST_P(toolEmptyPaths, AnEmptyPathIsAUsageErrorThatMakesNothing)
{
    const corvane_test::WorkingFolder inScratch(mScratch.path());
    const std::vector<std::string> before = mScratch.entries();
    int status = -1;
    runByName(GetParam().arguments, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(mScratch.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, toolEmptyPaths, ::testing::ValuesIn(sEmptyPathRuns),
                         [](const ::testing::TestParamInfo<EmptyPathRun>& info) { return std::string(info.param.name); });

// A value that is not of the option's kind or lies outside its range is a
// usage error that makes nothing: one line names the option, what it takes
// and what it was given, then the usage; nothing else is said.
TEST_P(toolBadValues, AValueOutsideTheOptionsKindOrRangeIsAUsageErrorNamingIt)
{
    const BadValues& row = GetParam();
    const corvane_test::WorkingFolder inScratch(mScratch.path());
    const std::vector<std::string> before = mScratch.entries();
    const std::string program = row.arguments[0].substr(row.arguments[0].rfind('/') + 1);
    for (const std::string& value : row.values) {
        std::vector<std::string> arguments = row.arguments;
        *(std::find(arguments.begin(), arguments.end(), row.option) + 1) = value;
        std::string said;
        EXPECT_EQ(runLogged(arguments, said), 2) << value;
        const std::string fault = program + ": " + row.option + " takes " + row.takes + ", not \"" + value + "\"\n";
        EXPECT_EQ(said.compare(0, fault.size(), fault), 0) << said;
        const std::string usage = "usage: " + program + " ";
        EXPECT_EQ(said.compare(fault.size(), usage.size(), usage), 0) << said;
        EXPECT_EQ(said.find('\n', fault.size()), said.size() - 1) << said;
        EXPECT_EQ(mScratch.entries(), before) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryValueOption, toolBadValues, ::testing::ValuesIn(sBadValues),
                         [](const ::testing::TestParamInfo<BadValues>& info) { return std::string(info.param.name); });

// Started in a folder that is gone, a program cannot tell where a relative
// path leads: it says so and makes nothing, least of all in its data
// folder, where the path would otherwise lead. Absolute paths still work.
TEST_P(toolRemovedFolder, ARelativePathIsAUsageErrorAndAnAbsoluteOneWorks)
{
    const RemovedFolderRun& row = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& argument : row.arguments)
        arguments.push_back(resolved(argument));
    const std::string gone = mScratch.file("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    const std::string misplaced = std::string(CORVANE_BINARY_DIR) + "/" + row.written;
    ASSERT_FALSE(corvane_test::pathExists(misplaced));
    std::string said;
    int status = -1;
    {
        const corvane_test::WorkingFolder inGone(gone);
        ASSERT_EQ(rmdir(gone.c_str()), 0);
        status = runLogged(arguments, said);
    }
    if (!row.refused) {
        EXPECT_EQ(status, 0) << said;
        EXPECT_TRUE(corvane_test::pathExists(resolved(row.written)));
        return;
    }
    EXPECT_EQ(status, 2) << said;
    EXPECT_NE(said.find("is a relative path, but the folder this was started in cannot be read"), std::string::npos)
        << said;
    EXPECT_FALSE(corvane_test::pathExists(misplaced));
    std::remove(misplaced.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfPath, toolRemovedFolder, ::testing::ValuesIn(sRemovedFolderRuns),
                         [](const ::testing::TestParamInfo<RemovedFolderRun>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// Help asked alone, in its short form, and after a line that would do:
// the usage on standard output, status 0, nothing made.
TEST_P(toolOptions, HelpPrintsTheUsageAndDoesNothingElse)
{
    const corvane_test::WorkingFolder inScratch(mScratch.path());
    const std::vector<std::string> before = mScratch.entries();
    const std::vector<std::string> lines[] = {{GetParam().arguments[0], "--help"}, {GetParam().arguments[0], "-h"},
                                              line({}, {"--help"})};
    for (const std::vector<std::string>& arguments : lines) {
        int status = -1;
        const std::vector<std::string> printed = runByName(arguments, status);
        EXPECT_EQ(status, 0) << arguments.back();
        ASSERT_FALSE(printed.empty()) << arguments.back();
        EXPECT_EQ((printed[0] + " ").compare(0, usage().size(), usage()), 0) << printed[0];
        EXPECT_EQ(mScratch.entries(), before) << arguments.back();
    }
}

// An option the program does not know, before or after a line that would
// do, is a usage error that makes nothing and prints nothing on standard
// output.
TEST_P(toolOptions, AnUnknownOptionIsAUsageErrorThatMakesNothing)
{
    const corvane_test::WorkingFolder inScratch(mScratch.path());
    const std::vector<std::string> before = mScratch.entries();
    const std::vector<std::string> lines[] = {line({}, {"--bogus"}), line({"-x"}, {})};
    for (const std::vector<std::string>& arguments : lines) {
        int status = -1;
        EXPECT_EQ(runByName(arguments, status), std::vector<std::string>()) << arguments.size();
        EXPECT_EQ(status, 2) << arguments.size();
        EXPECT_EQ(mScratch.entries(), before) << arguments.size();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, toolOptions, ::testing::ValuesIn(sPrograms),
                         [](const ::testing::TestParamInfo<ToolRun>& info) { return std::string(info.param.name); });

// A file whose name starts with '-' is reached after "--" or as "./-name".
TEST(toolDashNames, AreReachedAfterTheOptionsEndOrWithTheirFolder)
{
    corvane_test::TempFolder scratch;
    const corvane_test::WorkingFolder inScratch(scratch.path());
    const vesk::SmartReference<vesk::Image> picture =
        corvane_test::patternImage(vesk::ImageDesc(8, 8, cpr::PIXEL_FORMAT_BGRA8));
    ASSERT_TRUE(vesk::ImageLoader::writeFile(picture, scratch.file("-in.png").c_str()));
    const struct {
        std::vector<std::string> arguments;
        const char* made;
    } runs[] = {
        {{"meshgen", "--", "-a.mesh"}, "-a.mesh"},
        {{"meshgen", "./-b.mesh"}, "-b.mesh"},
        {{"meshgen", "--", "--help"}, "--help"},
        {{"imgconv", "--", "-in.png", "-out.tga"}, "-out.tga"},
        {{"imgconv", "./-in.png", "./-out2.tga"}, "-out2.tga"},
    };
    for (const auto& run : runs) {
        int status = -1;
        runByName(run.arguments, status);
        EXPECT_EQ(status, 0) << run.made;
        EXPECT_TRUE(corvane_test::pathExists(scratch.file(run.made))) << run.made;
    }
}
