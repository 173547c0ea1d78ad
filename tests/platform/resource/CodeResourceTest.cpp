#include <gtest/gtest.h>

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

using vesk::CodeResource;
using vesk::Resource;
using vesk::SmartReference;

namespace {

// Writes a file, with its folders, into the folder and returns its path.
std::string writeInto(const corvane_test::TempFolder& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder.file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    corvane_test::writeWholeFile(path, text);
    return path;
}

class CodeResourceTest : public testing::Test
{
protected:
    void TearDown() override { Resource::cleanCache(0, INT_MAX); }

    std::string write(const std::string& name, const std::string& text) { return writeInto(mFolder, name, text); }

    SmartReference<CodeResource> create(const std::string& path) { return CodeResource::create(path.c_str(), true); }

    int countLines(const corvane_test::LogRecorder& log, const std::string& line)
    {
        return int(std::count(log.lines().begin(), log.lines().end(), line));
    }

    corvane_test::TempFolder mFolder;
};

} // namespace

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
    const std::string longText(5000, 'x');
    EXPECT_EQ(create(write("long.vert", longText))->getText(), longText);
    EXPECT_EQ(create(write("nul.vert", std::string("ab\0cd", 5)))->getText(), "ab");
    EXPECT_EQ(create(write("empty.vert", ""))->getText(), "");
}

TEST_F(CodeResourceTest, MissingFilesAreLoggedOnlyWhenAsked)
{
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
    EXPECT_FALSE(CodeResource::create(mFolder.path().c_str(), false));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Resource::get(missing.c_str()), nullptr);
}

TEST_F(CodeResourceTest, IncludesBesideTheFileAndByTheirOwnName)
{
    write("lib/common.h", "COMMON");
    const std::string absolute = write("elsewhere.h", "ELSEWHERE");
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
    EXPECT_EQ(countLines(log, "opening code " + mFolder.file("common.h")), 1);
    EXPECT_NE(Resource::get(mFolder.file("middle.h").c_str()), nullptr);
}

TEST_F(CodeResourceTest, AMissingIncludeIsLoggedAndItsLineDropped)
{
    const std::string path = write("stage.vert", "a\n#include \"gone.h\"\nb");
    corvane_test::LogRecorder log;
    const SmartReference<CodeResource> code = create(path);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->getText(), "a\n\nb");
    EXPECT_TRUE(log.contains("cannot open #include file 'gone.h'"));
}

TEST_F(CodeResourceTest, IncludeCyclesEndAsFilesThatCannotBeOpened)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> files;
        const char* expected;
        const char* message;
    };
    const Case cases[] = {
        {{{"self.h", "S #include \"self.h\"\nend"}}, "S \nend", "cannot open #include file 'self.h'"},
        // The path text grows with each step, the file stays the same.
        {{{"self.h", "S #include \"./self.h\"\nend"}}, "S \nend", "cannot open #include file './self.h'"},
        {{{"self.h", "A #include \"b.h\"\nend"}, {"b.h", "B #include <self.h>\nb"}}, "A B \nb\nend",
         "cannot open #include file 'self.h'"},
        {{{"self.h", "A #include \"sub/b.h\"\nend"}, {"sub/b.h", "B #include \"../self.h\"\nb"}}, "A B \nb\nend",
         "cannot open #include file '../self.h'"},
    };
    for (const Case& c : cases) {
        corvane_test::TempFolder folder;
        for (const auto& file : c.files)
            writeInto(folder, file.first, file.second);
        corvane_test::LogRecorder log;
        const SmartReference<CodeResource> code = CodeResource::create(folder.file("self.h").c_str(), true);
        ASSERT_TRUE(code) << c.files[0].second;
        EXPECT_EQ(code->getText(), c.expected);
        EXPECT_EQ(countLines(log, c.message), 1) << c.files[0].second;
        Resource::cleanCache(0, INT_MAX);
    }
}

TEST_F(CodeResourceTest, IncludesNestDownToTheDepthLimit)
{
    // Each file includes the next: the one beyond the limit is not read.
    const size_t files = CodeResource::sMaxIncludeDepth + 3;
    std::string expected;
    for (size_t i = 0; i < files; ++i) {
        write("f" + std::to_string(i) + ".h", std::to_string(i) + " #include \"f" + std::to_string(i + 1) + ".h\"");
        if (i < CodeResource::sMaxIncludeDepth)
            expected += std::to_string(i) + " ";
    }
    corvane_test::LogRecorder log;
    const SmartReference<CodeResource> code = create(mFolder.file("f0.h"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->getText(), expected);
    const std::string beyond = "f" + std::to_string(CodeResource::sMaxIncludeDepth) + ".h";
    EXPECT_TRUE(log.contains("cannot open #include file '" + beyond + "'"));
}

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
    EXPECT_EQ(create(path)->getText(), "old");
    EXPECT_TRUE(code->reload());
    EXPECT_EQ(code->getText(), "new");
    std::remove(path.c_str());
    corvane_test::LogRecorder log;
    EXPECT_FALSE(code->reload());
    EXPECT_EQ(code->getText(), "new");
    EXPECT_TRUE(log.contains("cannot open code " + path));
}
