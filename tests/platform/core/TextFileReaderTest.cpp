/*
 * Checks TextFileReader::read, which loads a file's text up to its first NUL when the file is no
 * larger than a byte cap. Every case starts text at "old", so success shows it replaced and
 * failure shows it cleared to "".
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "corvane/platform/core/TextFileReader.h"
#include "support/TempFolder.h"

using vesk::TextFileReader;

TEST(TextFileReader, ReadsTheTextUpToTheFirstNulUnderTheCap)
{
    corvane_test::TempFolder folder;
    // The cap is inclusive: 5 bytes pass a cap of 5 and 6 fail, as do 200001 bytes under a cap of
    // 200000. An empty file passes a cap of 0.
    const struct { std::string bytes; int64_t cap; std::string text; bool ok; } cases[] = {
        {"line 1\r\nline 2\n", 100, "line 1\r\nline 2\n", true},
        {std::string("abc\0def", 7), 100, "abc", true},
        {"", 0, "", true},
        {"12345", 5, "12345", true},
        {"123456", 5, "", false},
        // Several read chunks, the last one short.
        {std::string(200000, 'z'), 200000, std::string(200000, 'z'), true},
        {std::string(200001, 'z'), 200000, "", false},
    };
    for (const auto& c : cases) {
        const std::string path = folder.file("text.txt");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string text = "old";
        EXPECT_EQ(TextFileReader::read(path.c_str(), c.cap, text), c.ok) << c.bytes.size() << " / " << c.cap;
        EXPECT_EQ(text, c.text);
    }
}

TEST(TextFileReader, RefusesWhatDoesNotOpenAsAFile)
{
    corvane_test::TempFolder folder;
    const std::string missing = folder.file("missing.txt");
    // A missing file, a folder, a device, an empty path and a null path all fail, and each clears
    // text.
    for (const char* path : {missing.c_str(), folder.path().c_str(), "/dev/zero", "", static_cast<const char*>(nullptr)}) {
        std::string text = "old";
        EXPECT_FALSE(TextFileReader::read(path, 100, text));
        EXPECT_EQ(text, "");
    }
}
