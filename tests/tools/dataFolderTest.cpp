// The program and the tools find their "data" folder from where they lie,
// not from where they are started; without one anywhere they say where they
// looked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"
#include "support/WorkingFolder.h"

namespace {

using corvane_test::ChildProcess;

// A program of the build put in another folder as an installation puts it
// (a link to the same file, or a copy on another file system).
void install(const std::string& program, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = std::filesystem::path(folder) / std::filesystem::path(program).filename();
    std::error_code linked;
    std::filesystem::create_hard_link(program, target, linked);
    if (linked)
        std::filesystem::copy_file(program, target);
}

// Runs a program to its end from the working folder; its standard output.
std::vector<std::string> run(const std::vector<std::string>& arguments, int& status)
{
    std::vector<std::string> command = {"/usr/bin/env", corvane_test::sLeakSuppressions};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess child(command);
    std::vector<std::string> lines = child.readLines();
    status = child.wait();
    return lines;
}

class dataFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(mRoot.file("start"));
        int status = -1;
        run({corvane_test::sTools + "meshgen", mRoot.file("start/sphere.mesh")}, status);
        ASSERT_EQ(status, 0);
    }

    corvane_test::TempFolder mRoot;
};

} // namespace

// Installed in "bin" with its data in "share/corvane" beside it, started
// from a folder that holds none, with a path relative to that folder.
TEST_F(dataFolder, AToolFindsTheInstalledData)
{
    install(corvane_test::sTools + "meshimport", mRoot.file("prefix/bin"));
    std::filesystem::create_directories(mRoot.file("prefix/share/corvane"));
    std::filesystem::create_directory_symlink(corvane_test::sSource + "/data", mRoot.file("prefix/share/corvane/data"));
    const corvane_test::WorkingFolder inStart(mRoot.file("start"));
    int status = -1;
    run({mRoot.file("prefix/bin/meshimport"), "sphere.mesh", "sphere.cvscene"}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(corvane_test::pathExists(mRoot.file("start/sphere.cvscene")));
}

// No data beside the program nor where it was started: a box names every
// folder looked in, and the program ends with status 1 before any window.
TEST_F(dataFolder, WithoutDataTheProgramSaysWhereItLookedAndEnds)
{
    const std::string program = std::filesystem::path(corvane_test::sTools).parent_path().parent_path() / "corvane";
    install(program, mRoot.file("lone"));
    corvane_test::FakePrograms programs(corvane_test::FakePrograms::PATH_FIRST);
    programs.addRecorder("zenity", 0);
    const corvane_test::WorkingFolder inStart(mRoot.file("start"));
    int status = -1;
    run({mRoot.file("lone/corvane"), "scene.cvscene"}, status);
    EXPECT_EQ(status, 1);
    const std::vector<std::string> box = programs.arguments("zenity");
    std::string text;
    for (const std::string& argument : box)
        text += argument + "\n";
    for (const char* folder : {"start", "lone/", "", "share/corvane"})
        EXPECT_NE(text.find(mRoot.file(folder) + "\n"), std::string::npos) << folder << " in " << text;
}
