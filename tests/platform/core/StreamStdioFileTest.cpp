/*
 * Tests StreamStdioFile, which gives a stdio FILE* over a stream so that stdio calls can read or
 * write it. Reading starts at the stream's current position, and written text reaches the stream
 * when the file is closed. close reports false when the stream took fewer bytes than were written.
 */
#include "corvane/platform/core/StreamStdioFile.h"

#include <gtest/gtest.h>

#include "corvane/platform/core/MemoryReadStream.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

TEST(StreamStdioFile, ReadsTheStreamFromItsPosition)
{
    const std::string bytes = "header:payload";
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    stream.setPosition(7);
    StreamStdioFile file(stream, StreamStdioFile::MODE_READ);
    ASSERT_NE(file.get(), nullptr);
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file.get()), 7u);
    EXPECT_STREQ(text, "payload");
    EXPECT_TRUE(std::feof(file.get()));
    EXPECT_TRUE(file.close());
    // After close the FILE* is gone, so get returns null.
    EXPECT_EQ(file.get(), nullptr);
}

TEST(StreamStdioFile, WritesReachTheStreamWhenClosed)
{
    corvane_test::LimitedWriteStream stream;
    StreamStdioFile file(stream, StreamStdioFile::MODE_WRITE);
    ASSERT_NE(file.get(), nullptr);
    EXPECT_EQ(std::fputs("written", file.get()), 1);
    EXPECT_TRUE(file.close());
    EXPECT_EQ(corvane_test::contents(stream), "written");
}

TEST(StreamStdioFile, CloseReportsOutputTheStreamRefused)
{
    // This stream accepts only three bytes, so of the 21 written only mor is kept.
    corvane_test::LimitedWriteStream stream(3);
    StreamStdioFile file(stream, StreamStdioFile::MODE_WRITE);
    ASSERT_NE(file.get(), nullptr);
    std::fputs("more than three bytes", file.get());
    EXPECT_FALSE(file.close());
    EXPECT_EQ(corvane_test::contents(stream), "mor");
}

} // namespace
} // namespace vesk
