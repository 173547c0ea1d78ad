/*
 * Checks the Stringable base's fromFile and toFile through TextNote, whose fromString stores its
 * input and counts calls, and whose toString can be told to fail. Files live in a temporary
 * folder. The tests check the text handed to fromString, the return values, and what is left on
 * disk after each failure.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "corvane/platform/core/Stringable.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace {

// Keeps its text; refuses to print itself when told to.
class TextNote : public vesk::Stringable
{
public:
    // out is filled even when printable is false, so the unprinted-note test shows toFile heeds
    // only the return value.
    bool toString(std::string& out) const override
    {
        out = text;
        return printable;
    }
    using vesk::Stringable::fromString;
    bool fromString(const std::string& in, const char*) override
    {
        ++parses;
        text = in;
        // "reject" makes the parse fail, so fromFile's result follows fromString's.
        return in != "reject";
    }
    std::string text;
    bool printable = true;
    int parses = 0;
};

} // namespace

TEST(Stringable, FromFileHandsOverTheTextUpToTheFirstNul)
{
    corvane_test::TempFolder folder;
    // Line ends come through unchanged and the text stops at the first NUL. An empty file is still
    // parsed once, and a 200000-byte file arrives whole.
    const struct { std::string bytes; std::string text; bool ok; } cases[] = {
        {"key 1\r\nother 2\r\n", "key 1\r\nother 2\r\n", true},
        {std::string("abc\0def", 7), "abc", true},
        {"", "", true},
        {"reject", "reject", false},
        {std::string(200000, 'z'), std::string(200000, 'z'), true},
    };
    for (const auto& c : cases) {
        const std::string path = folder.file("note.txt");
        std::ofstream(path, std::ios::binary) << c.bytes;
        TextNote note;
        EXPECT_EQ(note.fromFile(path.c_str()), c.ok);
        EXPECT_EQ(note.text, c.text);
        EXPECT_EQ(note.parses, 1);
    }
}

TEST(Stringable, FromFileOfAMissingFileOrAFolderChangesNothing)
{
    corvane_test::TempFolder folder;
    const std::string missing = folder.file("missing.txt");
    // For a missing file, a folder and a null path, fromString is never called and text keeps
    // "kept".
    for (const char* path : {missing.c_str(), folder.path().c_str(), static_cast<const char*>(nullptr)}) {
        TextNote note;
        note.text = "kept";
        EXPECT_FALSE(note.fromFile(path));
        EXPECT_EQ(note.parses, 0);
        EXPECT_EQ(note.text, "kept");
    }
}

TEST(Stringable, ToFileWritesTheWholeText)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("note.txt");
    // The longer old content must not survive past the new text.
    std::ofstream(path) << "a much longer old text";
    TextNote note;
    note.text = "new\r\n";
    EXPECT_TRUE(note.toFile(path.c_str()));
    EXPECT_EQ(corvane_test::readFile(path), "new\r\n");
}

TEST(Stringable, ToFileFailures)
{
    corvane_test::TempFolder folder;
    TextNote note;
    note.text = "text";
    const std::string unreachable = folder.file("no/folder/note.txt");
    EXPECT_FALSE(note.toFile(unreachable.c_str()));
    // A full disk: the text does not arrive whole, and the old file stays.
    const std::string kept = folder.file("kept.txt");
    std::ofstream(kept) << "old";
    note.text = std::string(4096, 'x');
    {
        // For this scope the file size limit of 1024 makes the 4096-byte write fail, yet the file
        // still reads "old" afterwards.
        corvane_test::FileSizeLimit full(1024);
        EXPECT_FALSE(note.toFile(kept.c_str()));
    }
    EXPECT_EQ(corvane_test::readFile(kept), "old");
    note.text = "text";

    const std::string path = folder.file("unprinted.txt");
    note.printable = false;
    EXPECT_FALSE(note.toFile(path.c_str()));
    // A false toString leaves no file at the path.
    EXPECT_FALSE(std::ifstream(path).good());
}
