/*
 * Exercises the static path helpers of FilePath: splitting a path into folder, name and stem,
 * converting between absolute and relative paths, and reading the working folder. Conversions
 * default to one process-wide project folder, set with setProjectDirectory. The fixture clears
 * that folder after every test so that each test starts from an empty one. Several tests set the
 * project folder first and then depend on it in every conversion that takes no explicit base.
 */
#include "corvane/platform/core/FilePath.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

using corvane_test::TempFolder;
using corvane_test::WorkingFolder;
using vesk::FilePath;

namespace {

class FilePathTest : public testing::Test
{
protected:
    // The project folder is shared by the whole process. Without this reset,
    // ProjectFolderIsSetAndRead would not start from "" and EmptyProjectFolderLeavesPathsUnchanged
    // would convert against a folder left over from an earlier test.
    void TearDown() override { FilePath::setProjectDirectory(""); }
};

} // namespace

TEST_F(FilePathTest, FolderAndNameParts)
{
    // The folder keeps its trailing slash. A trailing slash of the path belongs to the name
    // ("/a/b/" gives folder "/a/" and name "b/"), so a lone "/" has no folder. The stem keeps the
    // folder and cuts the name at its first dot, so "lamp.old.obj" gives "lamp", not "lamp.old".
    const struct { const char* path; const char* folder; const char* name; const char* stem; } cases[] = {
        {"/a/b/c.png", "/a/b/", "c.png", "/a/b/c"},
        {"/a/b/", "/a/", "b/", "/a/b/"},
        {"c.png", "", "c.png", "c"},
        {"lamp.old.obj", "", "lamp.old.obj", "lamp"},
        {"/c.png", "/", "c.png", "/c"},
        {"/", "", "/", "/"},
        {"a/", "", "a/", "a/"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilePath::getDirectoryOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FilePath::removeDirectory(c.path), c.name) << c.path;
        EXPECT_EQ(FilePath::removeFileExtension(c.path), c.stem) << c.path;
    }
    // A null path gives an empty string from each helper, the same as an empty path in the last
    // case.
    EXPECT_EQ(FilePath::getDirectoryOf(nullptr), "");
    EXPECT_EQ(FilePath::removeDirectory(nullptr), "");
    EXPECT_EQ(FilePath::removeFileExtension(nullptr), "");
    std::string windows = "C:\\scenes\\tex\\a.png";
    // fixSlashes changes the string in place, turning each backslash into a forward slash and
    // leaving the drive letter alone.
    FilePath::fixSlashes(windows);
    EXPECT_EQ(windows, "C:/scenes/tex/a.png");
}

TEST_F(FilePathTest, ProjectFolderIsSetAndRead)
{
    EXPECT_STREQ(FilePath::getProjectDirectory(), "");
    EXPECT_TRUE(FilePath::setProjectDirectory("/p/scene"));
    EXPECT_STREQ(FilePath::getProjectDirectory(), "/p/scene");
    // A null folder is refused and the previous value stays; an empty string is accepted and
    // clears the folder.
    EXPECT_FALSE(FilePath::setProjectDirectory(nullptr));
    EXPECT_STREQ(FilePath::getProjectDirectory(), "/p/scene");
    EXPECT_TRUE(FilePath::setProjectDirectory(""));
    EXPECT_STREQ(FilePath::getProjectDirectory(), "");
}

TEST_F(FilePathTest, RelativePathsAgainstTheProjectFolderRoundTrip)
{
    // "/p/scenery" shows that the project folder must match whole folder names: a plain prefix
    // test would wrongly take "/p/scene" as its parent and give "ry/a.png".
    const struct { const char* absolute; const char* relative; } cases[] = {
        {"/p/scene/tex/a.png", "tex/a.png"},
        {"/p/other/a.png", "../other/a.png"},
        {"/q/a.png", "../../q/a.png"},
        {"/p/scene/a.png", "a.png"},
        {"/p/scenery/a.png", "../scenery/a.png"},
    };
    // Both spellings of the project folder must give the same results, so a trailing slash on the
    // base changes nothing.
    for (const char* project : {"/p/scene", "/p/scene/"}) {
        FilePath::setProjectDirectory(project);
        for (const auto& c : cases) {
            EXPECT_EQ(FilePath::makeRelativePath(c.absolute), c.relative) << project << " " << c.absolute;
            EXPECT_EQ(FilePath::makeAbsolutePath(c.relative), c.absolute) << project << " " << c.relative;
        }
    }
}

TEST_F(FilePathTest, EmptyProjectFolderLeavesPathsUnchanged)
{
    // With no project folder, both conversions return their input unchanged, whether they fall
    // back to the default base or are given "" as the base.
    for (const char* path : {"/p/scene/tex/a.png", "tex/a.png", "../a.png", ""}) {
        EXPECT_EQ(FilePath::makeRelativePath(path), path);
        EXPECT_EQ(FilePath::makeAbsolutePath(path), path);
        EXPECT_EQ(FilePath::makeRelativePath(path, ""), path);
        EXPECT_EQ(FilePath::makeAbsolutePath(path, ""), path);
    }
}

TEST_F(FilePathTest, AbsolutePathsAgainstAGivenBase)
{
    FilePath::setProjectDirectory("/project");
    const struct { const char* path; const char* base; const char* expected; } cases[] = {
        {"../other/a.png", "/p/scene/", "/p/other/a.png"},
        {"/x.png", "/p/scene", "/x.png"},
        // Only a leading slash makes a path absolute: a colon is part of a
        // name, wherever it stands.
        {"c:x.cvscene", "/p/scene", "/p/scene/c:x.cvscene"},
        {"C:/x.png", "/p/scene", "/p/scene/C:/x.png"},
        {"C:\\x.png", "/p/scene", "/p/scene/C:\\x.png"},
        {":x.png", "/p/scene", "/p/scene/:x.png"},
        {"a:b:c", "/p/scene", "/p/scene/a:b:c"},
        {"../c:x.png", "/p/scene", "/p/c:x.png"},
        {"tex/a.png", "/p/scene//", "/p/scene/tex/a.png"},
        // Climbing stops at the root: the result stays absolute.
        {"../../q/a.png", "/p/scene", "/q/a.png"},
        {"../../../q/a.png", "/p/scene", "/q/a.png"},
        {"../x.png", "/", "/x.png"},
        {"x.png", "/", "/x.png"},
        {"../x.png", "C:/p", "C:/x.png"},
        {"../../x.png", "p/scene", "p/x.png"},
        {"..", "/p/scene", "/p/scene/.."},
    };
    // Climbing also stops at the first name of a base: "C:/p" loses only "p", and "p/scene" with
    // "../../" keeps "p", giving "p/x.png". A bare ".." with no slash after it is not climbed and
    // is appended as a name.
    for (const auto& c : cases)
        EXPECT_EQ(FilePath::makeAbsolutePath(c.path, c.base), c.expected) << c.path << " " << c.base;
    // A null base falls back to the project folder set above. A null path yields the base with a
    // separator appended.
    EXPECT_EQ(FilePath::makeAbsolutePath("a.png", nullptr), "/project/a.png");
    EXPECT_EQ(FilePath::makeAbsolutePath(nullptr, "/p"), "/p/");
}

TEST_F(FilePathTest, RelativePathsAgainstAGivenBase)
{
    // A path equal to the base climbs out of it and back in. A path without a leading slash comes
    // back unchanged. Names are compared case-sensitively, so "/P" shares only the root with
    // "/p/scene".
    const struct { const char* path; const char* base; const char* expected; } cases[] = {
        {"/p/scene/tex/a.png", "/p/scene", "tex/a.png"},
        {"/p/scene", "/p/scene", "../scene"},
        {"C:/x.png", "/p/scene", "C:/x.png"},
        {"relative/x.png", "/p/scene", "relative/x.png"},
        {"/P/scene/a.png", "/p/scene", "../../P/scene/a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePath::makeRelativePath(c.path, c.base), c.expected) << c.path << " " << c.base;
}

// A folder of any length, and one whose name holds backslashes: a
// backslash is a character of a name here.
TEST_F(FilePathTest, TheWorkingFolderIsReadAsWritten)
{
    TempFolder temp;
    std::string deep = temp.path();
    // Each level adds 101 characters, one slash plus 100 letters, so eight levels add 808 and the
    // path exceeds 512 characters whatever the length of the temporary folder.
    const std::string level(100, 'd');
    for (int i = 0; i < 8; ++i) {
        deep += "/" + level;
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    ASSERT_GT(deep.size(), 512u);
    const std::string named[] = {temp.file("bs\\dir"), temp.file("C:\\x\\")};
    for (const std::string& folder : named)
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
    for (const std::string& folder : {deep, named[0], named[1]}) {
        // While inside exists, getAppDirectory must return the folder byte for byte: neither
        // truncated at any fixed length nor with its backslashes rewritten.
        WorkingFolder inside(folder);
        EXPECT_EQ(FilePath::getAppDirectory(), folder);
    }
}
