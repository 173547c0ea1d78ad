/*
 * Tests FileQuery's helpers for creating folders and files, reading modification times, listing a
 * folder through a type filter, and testing whether an entry exists. Each test builds its entries
 * in its own TempFolder. Where failures must be logged or kept silent, a LogRecorder captures the
 * log so the test can count the lines. Out-parameters are preset to the opposite of the expected
 * value, so each check proves that the call wrote them.
 */
#include "corvane/platform/core/FileQuery.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

using corvane_test::LogRecorder;
using corvane_test::TempFolder;
using corvane_test::WorkingFolder;
using corvane_test::writeWholeFile;
using vesk::FileQuery;
using vesk::FileType;

namespace {

using Strings = std::vector<std::string>;

} // namespace

TEST(FileQuery, CreateFolderMakesParentsAndReportsAnEarlierOne)
{
    TempFolder temp;
    LogRecorder log;
    // Three levels are missing, one of them with a space in its name, so createFolder must make
    // every parent on the way.
    const std::string nested = temp.file("a/b c/d");
    bool existed = true;
    EXPECT_TRUE(FileQuery::createFolder(nested.c_str(), &existed));
    EXPECT_FALSE(existed);
    struct stat info;
    ASSERT_EQ(stat(nested.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Every start creates the per-user folders again: an existing one is success.
    EXPECT_TRUE(FileQuery::createFolder(nested.c_str(), &existed));
    EXPECT_TRUE(existed);
    // A trailing slash and a null out-pointer are both accepted.
    EXPECT_TRUE(FileQuery::createFolder((nested + "/e/").c_str(), nullptr));
    // Creating the folder and finding it already there log nothing; only the failures below add
    // lines.
    EXPECT_TRUE(log.lines().empty());

    writeWholeFile(temp.file("file"), "x");
    existed = true;
    // A regular file at the path is a failure, and existed reports true only for a folder already
    // standing there.
    EXPECT_FALSE(FileQuery::createFolder(temp.file("file").c_str(), &existed));
    EXPECT_FALSE(existed);
    // A parent that is a file makes creation fail; together with the case above, this adds exactly
    // two log lines.
    EXPECT_FALSE(FileQuery::createFolder(temp.file("file/sub").c_str(), nullptr));
    EXPECT_EQ(log.lines().size(), 2u);
    existed = true;
    // A null path fails and clears existed.
    EXPECT_FALSE(FileQuery::createFolder(nullptr, &existed));
    EXPECT_FALSE(existed);
}

TEST(FileQuery, CreateNewFolderMakesOnlyWhatIsNotThere)
{
    TempFolder temp;
    LogRecorder log;
    writeWholeFile(temp.file("file"), "x");
    ASSERT_EQ(symlink(temp.file("nowhere").c_str(), temp.file("link").c_str()), 0);
    // A missing parent is made on the way; anything standing at the path,
    // even a file or a link leading nowhere, is reported and left alone.
    const struct { const char* name; bool created; bool stood; size_t logged; } cases[] = {
        {"new", true, false, 0},  {"new", false, true, 0},   {"a/b/new", true, false, 0},
        {"file", false, true, 0}, {"link", false, true, 0},  {"file/sub", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        bool stood = !c.stood;
        EXPECT_EQ(FileQuery::createNewFolder(temp.file(c.name).c_str(), &stood), c.created);
        EXPECT_EQ(stood, c.stood);
        EXPECT_EQ(log.lines().size(), c.logged);
    }
    // This confirms that the missing parents of "a/b/new" were made.
    EXPECT_TRUE(FileQuery::isDirectory(temp.file("a/b/new")));
    EXPECT_FALSE(FileQuery::exists(temp.file("nowhere").c_str())) << "a link's target is not made";
    EXPECT_EQ(corvane_test::readWholeFile(temp.file("file")), "x");
    EXPECT_FALSE(FileQuery::createNewFolder(nullptr, nullptr));
}

TEST(FileQuery, CreateNewFileMakesOnlyWhatIsNotThere)
{
    TempFolder temp;
    LogRecorder log;
    writeWholeFile(temp.file("file"), "x");
    mkdir(temp.file("folder").c_str(), 0755);
    ASSERT_EQ(symlink(temp.file("nowhere").c_str(), temp.file("link").c_str()), 0);
    // Anything standing at the path is left alone; a missing folder is not
    // made, and says why.
    const struct { const char* name; bool created; bool stood; int error; } cases[] = {
        {"new", true, false, 0},   {"new", false, true, 0},    {"file", false, true, 0},
        {"folder", false, true, 0}, {"link", false, true, 0}, {"gone/new", false, false, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        bool stood = !c.stood;
        EXPECT_EQ(FileQuery::createNewFile(temp.file(c.name).c_str(), &stood), c.created);
        if (c.error) {
            EXPECT_EQ(errno, c.error);
        }
        EXPECT_EQ(stood, c.stood);
        EXPECT_EQ(log.lines().size(), c.error ? 1u : 0u);
    }
    // A newly created file is empty.
    EXPECT_EQ(corvane_test::readWholeFile(temp.file("new")), "");
    EXPECT_EQ(corvane_test::readWholeFile(temp.file("file")), "x");
    EXPECT_FALSE(FileQuery::exists(temp.file("nowhere").c_str())) << "a link's target is not made";
    EXPECT_FALSE(FileQuery::createNewFile(nullptr, nullptr));
}

TEST(FileQuery, ModificationTimeInMilliseconds)
{
    TempFolder temp;
    const std::string path = temp.file("t.png");
    writeWholeFile(path, "x");
    // Sub-millisecond parts are dropped: 1700000000 s with 123456789 ns gives 1700000000 × 1000 +
    // 123 = 1700000000123. 999999 ns is below one millisecond, so the result is 0, not 1. 86400 s
    // with 1000000 ns gives 86400001.
    const struct { time_t seconds; long nanoseconds; int64_t milliseconds; } cases[] = {
        {1700000000, 123456789, 1700000000123}, {0, 999999, 0}, {86400, 1000000, 86400001}};
    for (const auto& c : cases) {
        // utimensat takes the access time and then the modification time; both are set to the same
        // value.
        const timespec times[2] = {{c.seconds, c.nanoseconds}, {c.seconds, c.nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        EXPECT_EQ(FileQuery::fileModificationTime(path.c_str()), c.milliseconds);
    }
    // A missing file and a null path both give -1.
    EXPECT_EQ(FileQuery::fileModificationTime(temp.file("missing").c_str()), -1);
    EXPECT_EQ(FileQuery::fileModificationTime(nullptr), -1);
}

TEST(FileQuery, ListDirectoryFiltersAndSortsNames)
{
    TempFolder temp;
    for (const char* name : {"b.png", "a.PNG", ".hidden.png", "notes.txt", "Z.tga", "noextension"})
        writeWholeFile(temp.file(name), "x");
    mkdir(temp.file("sub.jpg").c_str(), 0755);
    mkdir(temp.file("plain").c_str(), 0755);

    Strings listed = {"kept"};
    // IMAGE_ALL matches extensions in any case ("a.PNG"). It keeps hidden files and also a folder
    // whose name matches ("sub.jpg"), and drops "notes.txt", "noextension" and "plain". Full paths
    // are appended after the entries already in the vector. They are sorted by byte value, so '.'
    // < 'Z' < 'a' puts ".hidden.png" first and "Z.tga" before "a.PNG".
    ASSERT_TRUE(FileQuery::listDirectory(listed, temp.path().c_str(), FileType::IMAGE_ALL));
    Strings expected = {"kept"};
    for (const char* name : {".hidden.png", "Z.tga", "a.PNG", "b.png", "sub.jpg"})
        expected.push_back(temp.file(name));
    EXPECT_EQ(listed, expected);

    listed.clear();
    ASSERT_TRUE(FileQuery::listDirectory(listed, temp.path().c_str(), FileType::ANY));
    // ANY gives all six files and both folders, 8 in all, with no "." or "..".
    EXPECT_EQ(listed.size(), 8u);

    WorkingFolder inside(temp.path());
    listed.clear();
    // An empty folder path lists the working folder, and the names come back without any folder
    // prefix.
    ASSERT_TRUE(FileQuery::listDirectory(listed, "", FileType::TYPE_TGA));
    EXPECT_EQ(listed, Strings{"Z.tga"});
}

TEST(FileQuery, ListDirectoryOfAMissingFolderFails)
{
    TempFolder temp;
    writeWholeFile(temp.file("file.png"), "x");
    Strings listed = {"kept"};
    // A missing folder, a regular file and a null path all fail, and none of them touches what the
    // vector already held.
    EXPECT_FALSE(FileQuery::listDirectory(listed, temp.file("missing").c_str(), FileType::ANY));
    EXPECT_FALSE(FileQuery::listDirectory(listed, temp.file("file.png").c_str(), FileType::ANY));
    EXPECT_FALSE(FileQuery::listDirectory(listed, nullptr, FileType::ANY));
    EXPECT_EQ(listed, Strings{"kept"});
}

TEST(FileQuery, ExistsSeesEveryKindOfEntryWithoutFollowingLinks)
{
    corvane_test::TempFolder folder;
    const std::string file = folder.file("file.png");
    std::ofstream(file) << "x";
    const std::string unreadable = folder.file("unreadable.png");
    std::ofstream(unreadable) << "x";
    // Mode 0 takes away every permission, yet the entry must still count as existing.
    chmod(unreadable.c_str(), 0);
    const std::string dangling = folder.file("dangling.png");
    ASSERT_EQ(symlink(folder.file("nowhere.png").c_str(), dangling.c_str()), 0);
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {file, true},
        {unreadable, true},
        {dangling, true},
        {folder.path(), true},
        {folder.file("missing.png"), false},
        {folder.file("missing/inside.png"), false},
    };
    // A link leading nowhere counts, since the link itself is there. A path under a missing folder
    // does not count.
    for (const auto& entry : cases)
        EXPECT_EQ(vesk::FileQuery::exists(entry.path.c_str()), entry.exists) << entry.path;
    EXPECT_FALSE(vesk::FileQuery::exists(nullptr));
}
