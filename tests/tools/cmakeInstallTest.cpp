// `cmake --install` run as a packager runs it, into a staging folder
// (DESTDIR) under a prefix that holds a blank: what lands where, what the
// desktop entry names, and that the installed program and tools work from
// another folder as they lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/CrashingModels.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"
#include "support/WorkingFolder.h"

namespace {

using corvane_test::ChildProcess;
using corvane_test::sSource;

const std::string sPrefix = "/opt/corvane test";

// Every file under the folder, as paths relative to it, sorted.
std::vector<std::string> filesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

class cmakeInstall : public testing::Test
{
protected:
    // One install for the suite: the build's files are copied once.
    static void SetUpTestSuite()
    {
        sStage = std::make_unique<corvane_test::TempFolder>();
        ChildProcess child({"/usr/bin/env", "DESTDIR=" + sStage->path(), CORVANE_CMAKE, "--install",
                            CORVANE_BINARY_DIR, "--prefix", sPrefix});
        child.readLines();
        sStatus = child.wait();
    }

    static void TearDownTestSuite() { sStage.reset(); }

    void SetUp() override { ASSERT_EQ(sStatus, 0) << "cmake --install " << CORVANE_BINARY_DIR; }

    // A path under the prefix, as staged.
    static std::string installed(const std::string& path) { return sStage->path() + sPrefix + "/" + path; }

    // Runs an installed program to its end from the working folder.
    static int run(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {"/usr/bin/env", corvane_test::sLeakSuppressions, installed(arguments[0])};
        command.insert(command.end(), arguments.begin() + 1, arguments.end());
        ChildProcess child(command);
        child.readLines();
        return child.wait();
    }

    static std::unique_ptr<corvane_test::TempFolder> sStage;
    static int sStatus;
};

std::unique_ptr<corvane_test::TempFolder> cmakeInstall::sStage;
int cmakeInstall::sStatus = -1;

} // namespace

// The program and the user's tools in bin under names of the project's
// own, the reader where a package's private programs go, the data, the
// README and its pictures in share/corvane, the desktop's entry, icons and
// file type where the desktop looks: nothing under DESTDIR but the prefix,
// and nothing of the tests, benchmarks, fuzz targets or developer tools.
TEST_F(cmakeInstall, PutsTheProgramItsToolsDataAndDesktopFilesWhereTheyBelongAndNothingElse)
{
    std::vector<std::string> expected = {
        "bin/corvane",
        "bin/corvane-matview",
        "bin/corvane-meshimport",
        "bin/corvane-render",
        "bin/corvane-scenedump",
        "bin/corvane-skymake",
        "lib/corvane/modelreader",
        "share/applications/corvane.desktop",
        "share/corvane/README.md",
        "share/icons/hicolor/256x256/apps/corvane.png",
        "share/icons/hicolor/48x48/apps/corvane.png",
        "share/mime/packages/corvane-mime.xml",
    };
    for (const std::string& file : filesUnder(sSource + "/data"))
        if (file.compare(0, 8, "desktop/") != 0)
            expected.push_back("share/corvane/data/" + file);
    for (const std::string& file : filesUnder(sSource + "/docs"))
        expected.push_back("share/corvane/docs/" + file);
    for (std::string& file : expected)
        file = sPrefix.substr(1) + "/" + file;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesUnder(sStage->path()), expected);
    for (const char* program : {"bin/corvane", "lib/corvane/modelreader", "bin/corvane-meshimport"}) {
        const std::filesystem::perms permissions = std::filesystem::status(installed(program)).permissions();
        EXPECT_NE(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none) << program;
    }
}

// The entry runs the installed program as the prefix names it (quoted, for
// the blank), never the staging folder, with the program's icon; the file
// type is the project's.
TEST_F(cmakeInstall, TheDesktopEntryNamesTheProgramUnderThePrefix)
{
    const std::string entry = corvane_test::readWholeFile(installed("share/applications/corvane.desktop"));
    std::string expected = corvane_test::readWholeFile(sSource + "/data/desktop/corvane.desktop");
    const std::string exec = "Exec=corvane %f";
    ASSERT_NE(expected.find(exec), std::string::npos);
    expected.replace(expected.find(exec), exec.size(), "Exec=\"" + sPrefix + "/bin/corvane\" %f");
    EXPECT_EQ(entry, expected);
    EXPECT_NE(entry.find("\nIcon=corvane\n"), std::string::npos);
    EXPECT_EQ(entry.find(sStage->path()), std::string::npos);
    EXPECT_EQ(corvane_test::readWholeFile(installed("share/mime/packages/corvane-mime.xml")),
              corvane_test::readWholeFile(sSource + "/data/desktop/corvane-mime.xml"));
}

// Started from a folder of the user's with paths relative to it: the
// installed importer finds the installed model reader in its private place
// and writes the
// scene of a COLLADA model; the installed program finds its data, opens
// that scene without a box and presents its first frame.
TEST_F(cmakeInstall, TheInstalledProgramsWorkFromAnotherFolder)
{
    corvane_test::TempFolder work;
    corvane_test::writeWholeFile(work.file("triangle.dae"), corvane_test::colladaTriangle());
    const corvane_test::WorkingFolder inWork(work.path());
    ASSERT_EQ(run({"bin/corvane-meshimport", "triangle.dae", "triangle.cvscene"}), 0);
    ASSERT_TRUE(corvane_test::pathExists(work.file("triangle.cvscene")));

    corvane_test::FakePrograms programs(corvane_test::FakePrograms::PATH_FIRST);
    programs.addRecorder("zenity", 0);
    ChildProcess program({"/usr/bin/env", "CORVANE_LOG_FIRST_FRAME=1", installed("bin/corvane"), "triangle.cvscene"});
    std::string line = "started";
    while (!line.empty() && line.compare(0, 16, "first full frame") != 0)
        line = program.readLine();
    EXPECT_EQ(line.compare(0, 16, "first full frame"), 0) << "the program " << program.ending();
    EXPECT_EQ(programs.runs("zenity"), std::vector<std::vector<std::string>>{});
}

// Every picture the installed README shows lies where its link leads, and
// the README names each installed program under its installed name.
TEST_F(cmakeInstall, TheInstalledReadmesPicturesAndProgramsAreThere)
{
    const std::string readme = corvane_test::readWholeFile(installed("share/corvane/README.md"));
    size_t pictures = 0;
    for (size_t link = readme.find("]("); link != std::string::npos; link = readme.find("](", link + 2)) {
        const std::string target = readme.substr(link + 2, readme.find(')', link) - link - 2);
        if (target.find("://") != std::string::npos || target[0] == '#')
            continue;
        ++pictures;
        EXPECT_TRUE(corvane_test::pathExists(installed("share/corvane/" + target))) << target;
    }
    EXPECT_GE(pictures, 2u);
    for (const std::string& program : filesUnder(installed("bin")))
        EXPECT_NE(readme.find("`" + program + "`"), std::string::npos) << program;
    EXPECT_NE(readme.find("`lib/corvane/`"), std::string::npos);
}

// Each installed tool answers to its installed name: the usage it prints
// for --help names the tool as it was started.
TEST_F(cmakeInstall, EachInstalledToolNamesItselfByItsInstalledName)
{
    for (const std::string& program : filesUnder(installed("bin"))) {
        ChildProcess child({"/usr/bin/env", corvane_test::sLeakSuppressions, installed("bin/" + program), "--help"});
        const std::vector<std::string> lines = child.readLines();
        EXPECT_EQ(child.wait(), 0) << program;
        ASSERT_FALSE(lines.empty()) << program;
        EXPECT_EQ(lines[0].compare(0, 8 + program.size(), "usage: " + program + " "), 0) << lines[0];
    }
}
