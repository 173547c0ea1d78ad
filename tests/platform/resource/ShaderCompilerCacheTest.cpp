/*
 * Tests how the shader compiler cache makes its device folder under XDG_DATA_HOME and lists the
 * files in it by key. Each test points XDG_DATA_HOME at a temporary folder. TearDown calls
 * buildListing with null, which, as the second test checks, empties both the listing and the
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "corvane/platform/resource/ShaderCompilerCache.h"
#include "support/FakePrograms.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using vesk::ShaderCompilerCache;

namespace {

class ShaderCompilerCacheTest : public testing::Test
{
protected:
    void SetUp() override { mEnvironment.set("XDG_DATA_HOME", mDataHome.path()); }
    void TearDown() override { ShaderCompilerCache::buildListing(nullptr); }

    // The folder the tests expect buildListing("OpenGL") to make and use.
    std::string deviceFolder() const { return mDataHome.path() + "/Veskarin Corvane/cache/OpenGL_r0"; }

    corvane_test::TempFolder mDataHome;
    corvane_test::ScopedEnvironment mEnvironment;
};

} // namespace

TEST_F(ShaderCompilerCacheTest, MakesTheDeviceFolder)
{
    ShaderCompilerCache::buildListing("OpenGL");
    EXPECT_TRUE(std::filesystem::is_directory(deviceFolder()));
    EXPECT_EQ(ShaderCompilerCache::getCacheDirectory(), deviceFolder());
    EXPECT_TRUE(ShaderCompilerCache::getDiskListing().empty());
}

TEST_F(ShaderCompilerCacheTest, ListsFilesByTheirHexadecimalKeys)
{
    std::filesystem::create_directories(deviceFolder());
    for (const char* name : {"1f2e.o", "FFFFFFFFFFFFFFFF.o", "notes.txt"})
        corvane_test::writeWholeFile(deviceFolder() + "/" + name, "");
    ShaderCompilerCache::buildListing("OpenGL");
    // A file named by a hexadecimal key before ".o" is listed under that number, in upper or lower
    // case; "notes.txt" is not hexadecimal and is listed under 0.
    const std::map<uint64_t, std::string> expected = {
        {0, deviceFolder() + "/notes.txt"},
        {0x1f2e, deviceFolder() + "/1f2e.o"},
        {0xffffffffffffffffull, deviceFolder() + "/FFFFFFFFFFFFFFFF.o"},
    };
    EXPECT_EQ(ShaderCompilerCache::getDiskListing(), expected);

    ShaderCompilerCache::buildListing(nullptr);
    EXPECT_TRUE(ShaderCompilerCache::getDiskListing().empty());
    EXPECT_EQ(ShaderCompilerCache::getCacheDirectory(), "");
}

TEST_F(ShaderCompilerCacheTest, AFolderThatCannotBeMadeListsNothing)
{
    // A file where the cache folder should be.
    std::filesystem::create_directories(mDataHome.path() + "/Veskarin Corvane");
    // A file stands where the cache folder belongs, so the device folder beneath it cannot be
    // made.
    corvane_test::writeWholeFile(mDataHome.path() + "/Veskarin Corvane/cache", "");
    ShaderCompilerCache::buildListing("OpenGL");
    EXPECT_TRUE(ShaderCompilerCache::getDiskListing().empty());
    EXPECT_FALSE(std::filesystem::exists(deviceFolder()));
}
