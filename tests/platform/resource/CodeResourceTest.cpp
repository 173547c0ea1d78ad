/*
 * Tests the code resource, which reads a file into text, caches it under its path and expands
 * #include lines from files found beside the including file or by the include's own path. Each
 * test writes files into a temporary folder and creates code through the fixture, which asks for
 * failures to be logged. It then checks the text, the lines a LogRecorder caught, and what the
 * shared Resource cache holds. The failure cases check that a file whose include is missing,
 * unreadable, cyclic or nested too deep is not made, and that no file on the failing chain is
 * cached.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/platform/resource/CodeResource.h"
#include "support/FakePrograms.h"
#include "support/FakeResource.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

using vesk::CodeResource;
using vesk::Resource;
using vesk::SmartReference;

namespace {

// Writes a file, with its folders, into the folder and returns its path.
std::string writeInto(const corvane_test::TempFolder& folder, const std::string& name, const std::string& text)
{
    // The name may hold subfolders, such as "lib/common.h", so the parent folders are made before
    // the file is written.
    const std::string path = folder.file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    corvane_test::writeWholeFile(path, text);
    return path;
}

class CodeResourceTest : public testing::Test
{
protected:
    // Kind 0 with a limit of INT_MAX empties the cache, so code cached by one test, including
    // files pulled in by includes, cannot answer lookups in the next.
    void TearDown() override { Resource::cleanCache(0, INT_MAX); }

    std::string write(const std::string& name, const std::string& text) { return writeInto(mFolder, name, text); }

    // Passing true asks for a failure to be logged as "cannot open code <path>"; with false, a
    // missing file is silent.
    SmartReference<CodeResource> create(const std::string& path) { return CodeResource::create(path.c_str(), true); }

    int countLines(const corvane_test::LogRecorder& log, const std::string& line)
    {
        // Counts exact matches only, for tests where several lines may be logged and their order
        // is not checked.
        return int(std::count(log.lines().begin(), log.lines().end(), line));
    }

    corvane_test::TempFolder mFolder;
};

} // namespace

// A reference count of 2 means one reference from the cache and one from code. The second create
// returns the same object, and the single "opening code" line shows the file was read only once.
TEST_F(CodeResourceTest, ReadsAndCachesUnderThePath)
{
    const std::string path = write("plain.frag", "void main() {}\n");
    corvane_test::LogRecorder log;
    const SmartReference<CodeResource> code = create(path);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->getText(), "void main() {}\n");
    EXPECT_EQ(code->getPath(), path);
    EXPECT_EQ(code->getType(), CodeResource::sType);
    EXPECT_EQ(Resource::get(path.c_str()), code.get());
    EXPECT_EQ(code->getReferenceCount(), 2);
    EXPECT_EQ(create(path), code);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"opening code " + path});
}

TEST_F(CodeResourceTest, LongFilesAndTextUpToANulByte)
{
    // 5000 characters checks that a long file comes back whole; "ab\0cd" comes back as "ab", so
    // text stops at the first NUL byte; an empty file still makes a resource with empty text.
    const std::string longText(5000, 'x');
    EXPECT_EQ(create(write("long.vert", longText))->getText(), longText);
    EXPECT_EQ(create(write("nul.vert", std::string("ab\0cd", 5)))->getText(), "ab");
    EXPECT_EQ(create(write("empty.vert", ""))->getText(), "");
}

TEST_F(CodeResourceTest, MissingFilesAreLoggedOnlyWhenAsked)
{
    // A null or empty path gives no resource.
    EXPECT_FALSE(CodeResource::create(nullptr, true));
    EXPECT_FALSE(CodeResource::create("", true));
    const std::string missing = mFolder.file("missing.vert");
    {
        corvane_test::LogRecorder log;
        EXPECT_FALSE(CodeResource::create(missing.c_str(), true));
        EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot open code " + missing});
    }
    corvane_test::LogRecorder log;
    EXPECT_FALSE(CodeResource::create(missing.c_str(), false));
    // Logging is off here, so neither the missing file nor the folder path may leave a log line.
    EXPECT_FALSE(CodeResource::create(mFolder.path().c_str(), false));
    EXPECT_TRUE(log.lines().empty());
    // A failed create leaves nothing cached under the path.
    EXPECT_EQ(Resource::get(missing.c_str()), nullptr);
}

TEST_F(CodeResourceTest, IncludesBesideTheFileAndByTheirOwnName)
{
    write("lib/common.h", "COMMON");
    const std::string absolute = write("elsewhere.h", "ELSEWHERE");
    // Each include line is replaced by the included text, and its own line ending (\n or \r\n) is
    // kept. The quoted and the angled "lib/common.h" both resolve beside stage.frag, while the
    // angled absolute path is taken as it stands. The final include has no newline, so the text
    // ends in "COMMON".
    const std::string path =
        write("stage.frag", "#include \"lib/common.h\"\n#include <" + absolute + ">\r\nmain\n#include <lib/common.h>");
    const SmartReference<CodeResource> code = create(path);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->getText(), "COMMON\nELSEWHERE\r\nmain\nCOMMON");
}

TEST_F(CodeResourceTest, AnIncludedFileIsReadOnceAndNestedIncludesExpand)
{
    write("common.h", "C");
    write("middle.h", "M(\n#include \"common.h\"\n)");
    const std::string first = write("first.vert", "#include \"middle.h\"\n1");
    const std::string second = write("second.frag", "#include \"common.h\"\n2");
    corvane_test::LogRecorder log;
    EXPECT_EQ(create(first)->getText(), "M(\nC\n)\n1");
    EXPECT_EQ(create(second)->getText(), "C\n2");
    // common.h is included from middle.h and again from second.frag, yet it is opened once: the
    // second include is served from the cache.
    EXPECT_EQ(countLines(log, "opening code " + mFolder.file("common.h")), 1);
    // An included file is cached under its own path, just like the stage that pulled it in.
    EXPECT_NE(Resource::get(mFolder.file("middle.h").c_str()), nullptr);
}

// A file is made whole or not at all: an include that stands nowhere, that
// stands but cannot be read, or that fails in turn fails every file that
// includes it, and none of them is cached. The working folder holds a
// file named as the one that cannot be read, which must not stand in for it.
TEST_F(CodeResourceTest, AFileWithAnIncludeThatCannotBeReadIsNotMade)
{
    // files holds (name, text) pairs, and stage names the one to create. lines must each be logged
    // exactly once. uncached names included files that must not be left in the cache. An '@' in a
    // line stands for the case folder's path plus '/'.
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> files;
        const char* stage;
        std::vector<std::string> lines;
        std::vector<std::string> uncached;
    };
    const Case cases[] = {
        {{{"stage.vert", "a\n#include \"gone.h\"\nb"}}, "stage.vert", {"cannot open #include file 'gone.h'"}, {}},
        {{{"mat/diffusion/image.frag", "#include \"../common/sky.h\"\nD"}, {"mat/common/other.h", "O"}},
         "mat/diffusion/image.frag",
         {"cannot open #include file '../common/sky.h'"},
         {}},
        // Nested: the middle file fails, and so does the stage.
        {{{"stage.vert", "#include \"common.h\"\n#include \"middle.h\"\nS"}, {"common.h", "C"},
          {"middle.h", "M\n#include <gone.h>\n"}},
         "stage.vert",
         {"cannot open #include file 'gone.h'", "cannot open #include file 'middle.h'"},
         {"middle.h"}},
        // Something stands beside the stage but is no file to read.
        {{{"lib/stage.frag", "#include \"common.h\"\nS"}, {"lib/common.h/inside", ""}},
         "lib/stage.frag",
         {"cannot open code @lib/common.h", "cannot open #include file 'common.h'"},
         {}},
    };
    // The working folder's common.h holds "WRONG", so a lookup that fell back to it would succeed
    // where the case expects failure.
    corvane_test::TempFolder working;
    writeInto(working, "common.h", "WRONG");
    const corvane_test::WorkingFolder inWorking(working.path());
    for (const Case& c : cases) {
        // The first file's text identifies the case in failure output.
        SCOPED_TRACE(c.files[0].second);
        // Each case gets a fresh folder, so files from one case cannot satisfy includes in
        // another.
        corvane_test::TempFolder folder;
        for (const auto& file : c.files)
            writeInto(folder, file.first, file.second);
        corvane_test::LogRecorder log;
        EXPECT_FALSE(CodeResource::create(folder.file(c.stage).c_str(), true));
        // The line is taken by value because the '@' replacement must not alter the case table.
        for (std::string line : c.lines) {
            if (line.find('@') != std::string::npos)
                line.replace(line.find('@'), 1, folder.path() + "/");
            EXPECT_EQ(countLines(log, line), 1) << line;
        }
        EXPECT_EQ(Resource::get(folder.file(c.stage).c_str()), nullptr);
        for (const std::string& name : c.uncached)
            EXPECT_EQ(Resource::get(folder.file(name).c_str()), nullptr) << name;
        // Empties the cache so each case starts with nothing cached.
        Resource::cleanCache(0, INT_MAX);
    }
}

TEST_F(CodeResourceTest, AnIncludeCycleFailsEveryFileInIt)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> files;
        const char* message;
    };
    // The expected message names the include path as written in the file that closes the cycle. In
    // the third case, self.h includes b.h, whose <self.h> is the failing include.
    const Case cases[] = {
        {{{"self.h", "S #include \"self.h\"\nend"}}, "cannot open #include file 'self.h'"},
        // The path text grows with each step, the file stays the same.
        {{{"self.h", "S #include \"./self.h\"\nend"}}, "cannot open #include file './self.h'"},
        {{{"self.h", "A #include \"b.h\"\nend"}, {"b.h", "B #include <self.h>\nb"}}, "cannot open #include file 'self.h'"},
        {{{"self.h", "A #include \"sub/b.h\"\nend"}, {"sub/b.h", "B #include \"../self.h\"\nb"}},
         "cannot open #include file '../self.h'"},
    };
    for (const Case& c : cases) {
        corvane_test::TempFolder folder;
        for (const auto& file : c.files)
            writeInto(folder, file.first, file.second);
        corvane_test::LogRecorder log;
        EXPECT_FALSE(CodeResource::create(folder.file("self.h").c_str(), true)) << c.files[0].second;
        EXPECT_EQ(countLines(log, c.message), 1) << c.files[0].second;
        // Every file in the cycle must be missing from the cache, not only the one asked for.
        for (const auto& file : c.files)
            EXPECT_EQ(Resource::get(folder.file(file.first).c_str()), nullptr) << file.first;
        Resource::cleanCache(0, INT_MAX);
    }
}

// When the file count equals sMaxIncludeDepth, all files expand. Each include line is replaced by
// the next file's text, so with three files f0 "0 #include f1", f1 "1 #include f2" and f2 "2 ",
// the result is "0 1 2 ". One more file puts f<sMaxIncludeDepth>.h past the limit, and the whole
// chain fails.
TEST_F(CodeResourceTest, IncludesNestDownToTheDepthLimitAndNoFurther)
{
    // Each file includes the next, the last none.
    for (const size_t files : {CodeResource::sMaxIncludeDepth, CodeResource::sMaxIncludeDepth + 1}) {
        SCOPED_TRACE(files);
        corvane_test::TempFolder folder;
        std::string expected;
        for (size_t i = 0; i < files; ++i) {
            const std::string next = i + 1 < files ? " #include \"f" + std::to_string(i + 1) + ".h\"" : " ";
            writeInto(folder, "f" + std::to_string(i) + ".h", std::to_string(i) + next);
            expected += std::to_string(i) + " ";
        }
        corvane_test::LogRecorder log;
        const SmartReference<CodeResource> code = CodeResource::create(folder.file("f0.h").c_str(), true);
        // The message logged once for the file one step past the limit.
        const std::string beyond = "cannot open #include file 'f" + std::to_string(CodeResource::sMaxIncludeDepth) + ".h'";
        if (files <= CodeResource::sMaxIncludeDepth) {
            ASSERT_TRUE(code);
            EXPECT_EQ(code->getText(), expected);
        } else {
            EXPECT_FALSE(code);
            EXPECT_EQ(countLines(log, beyond), 1);
        }
        Resource::cleanCache(0, INT_MAX);
    }
}

// A snippet that some stages lack is absent, which is no failure; one that
// stands but cannot be made is.
TEST_F(CodeResourceTest, AFileThatMayBeAbsentIsToldFromOneThatCannotBeRead)
{
    write("good.frag", "G #include \"common.h\"\n");
    write("common.h", "C");
    write("broken.frag", "B #include \"gone.h\"\n");
    write("loop.frag", "L #include \"loop.frag\"\n");
    std::filesystem::create_directories(mFolder.file("folder.frag"));
    // The symlink points at a path that does not exist, yet the case expects broken rather than
    // absent: the name itself stands in the folder.
    ASSERT_EQ(symlink(mFolder.file("nowhere").c_str(), mFolder.file("dangling.frag").c_str()), 0);
    struct Case
    {
        const char* name;
        bool made;
        bool broken;
    };
    const Case cases[] = {
        {"good.frag", true, false},   {"absent.frag", false, false}, {"broken.frag", false, true},
        {"loop.frag", false, true},   {"folder.frag", false, true},  {"dangling.frag", false, true},
    };
    for (const Case& c : cases) {
        // broken is reset before every call, so each case's expectation stands on its own.
        bool broken = false;
        EXPECT_EQ(bool(CodeResource::createIfPresent(mFolder.file(c.name).c_str(), broken)), c.made) << c.name;
        EXPECT_EQ(broken, c.broken) << c.name;
    }
    // A null or empty path counts as absent, not broken.
    bool broken = false;
    EXPECT_FALSE(CodeResource::createIfPresent(nullptr, broken));
    EXPECT_FALSE(CodeResource::createIfPresent("", broken));
    EXPECT_FALSE(broken);
    // Code in the cache stands for its file, as includes are taken from it.
    std::remove(mFolder.file("good.frag").c_str());
    // good.frag was cached by the loop above, so after the file is deleted the cached text is
    // still returned: "G #include \"common.h\"\n" expanded to "G C\n".
    EXPECT_EQ(CodeResource::createIfPresent(mFolder.file("good.frag").c_str(), broken)->getText(), "G C\n");
    EXPECT_FALSE(broken);
}

// A resource of another kind holds the path, so create still builds the code but does not cache
// it. Its count of 1 is the test's own reference, and the cache entry is still the fake one.
TEST_F(CodeResourceTest, AnotherKindUnderThePathIsAMiss)
{
    const std::string path = write("named.frag", "text");
    corvane_test::FakeResource* other = corvane_test::FakeResource::cached(path.c_str());
    const SmartReference<CodeResource> code = create(path);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->getText(), "text");
    EXPECT_EQ(code->getReferenceCount(), 1);
    EXPECT_EQ(Resource::get(path.c_str()), other);
}

TEST_F(CodeResourceTest, ReloadReadsTheFileAgain)
{
    const std::string path = write("edit.frag", "old");
    const SmartReference<CodeResource> code = create(path);
    write("edit.frag", "new");
    // Creating again returns the cached object without reading the edited file; only reload reads
    // it.
    EXPECT_EQ(create(path)->getText(), "old");
    EXPECT_TRUE(code->reload());
    EXPECT_EQ(code->getText(), "new");
    std::remove(path.c_str());
    corvane_test::LogRecorder log;
    // With the file gone, reload fails and logs, and the text from the last good read is kept.
    EXPECT_FALSE(code->reload());
    EXPECT_EQ(code->getText(), "new");
    EXPECT_TRUE(log.contains("cannot open code " + path));
}

TEST_F(CodeResourceTest, AReloadWhoseIncludeCannotBeReadFailsAndKeepsTheText)
{
    write("part.h", "P");
    const std::string path = write("edit.frag", "#include \"part.h\"\nold");
    const SmartReference<CodeResource> code = create(path);
    ASSERT_TRUE(code);
    write("edit.frag", "#include \"gone.h\"\nnew");
    corvane_test::LogRecorder log;
    // The edited file's include cannot be read, so reload fails, and the earlier expanded text
    // "P\nold" stays.
    EXPECT_FALSE(code->reload());
    EXPECT_EQ(code->getText(), "P\nold");
    EXPECT_TRUE(log.contains("cannot open #include file 'gone.h'"));
}
