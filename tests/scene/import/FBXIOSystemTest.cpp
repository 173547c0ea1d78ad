/*
 * Checks that an FBXIOSystem over one memory stream opens only its own path, and only for reading.
 * The test opens that file twice and reads and seeks the two streams in turn. It confirms that
 * each stream keeps its own position, that a seek past the end fails, and that the size is
 * reported.
 */
#include <gtest/gtest.h>

#include "corvane/scene/import/FBXIOSystem.h"

#include <assimp/IOStream.hpp>

#include <string>

#include "corvane/platform/core/MemoryReadStream.h"

namespace vesk {
namespace {

// The import reads its own file and nothing else, each open from its own
// position.
TEST(FBXIOSystem, OpensOnlyItsOwnPathEachWithItsOwnPosition)
{
    const std::string bytes = "0123456789";
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    FBXIOSystem system(stream, "dir/model.fbx");
    EXPECT_FALSE(system.Exists("dir/other.fbx"));
    // Any other path, and a write mode on the right path, give null.
    EXPECT_EQ(system.Open("/etc/passwd", "rb"), nullptr);
    EXPECT_EQ(system.Open("dir/model.fbx", "wb"), nullptr);
    Assimp::IOStream* first = system.Open("dir/model.fbx", "rb");
    Assimp::IOStream* second = system.Open("dir/model.fbx", "rb");
    ASSERT_TRUE(first && second);
    char text[4] = {};
    EXPECT_EQ(first->Read(text, 1, 3), 3u);
    EXPECT_EQ(std::string(text, 3), "012");
    EXPECT_EQ(second->Seek(6, aiOrigin_SET), aiReturn_SUCCESS);
    EXPECT_EQ(second->Read(text, 1, 2), 2u);
    EXPECT_EQ(std::string(text, 2), "67");
    // first continues at 3, untouched by second's seek to 6 and its read up to 8.
    EXPECT_EQ(first->Read(text, 1, 2), 2u);
    EXPECT_EQ(std::string(text, 2), "34");
    // size_t(-2) wraps around, and from the current position it acts as a step back of 2: from 5
    // to 3.
    EXPECT_EQ(first->Seek(size_t(-2), aiOrigin_CUR), aiReturn_SUCCESS);
    EXPECT_EQ(first->Tell(), 3u);
    // Seeking beyond the 10-byte stream fails.
    EXPECT_EQ(first->Seek(11, aiOrigin_SET), aiReturn_FAILURE);
    EXPECT_EQ(first->FileSize(), 10u);
    system.Close(first);
    system.Close(second);
}

} // namespace
} // namespace vesk
