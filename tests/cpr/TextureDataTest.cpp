/*
 * Checks TextureData and CubeTextureData validation against a mip level count. Once level 0 has
 * data, every level up to the count must have it, and the count may not pass 15. A cube names its
 * first failing face after that face's own message. Each case validates with reporting on under an
 * ErrorRecorder and compares the recorded messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpr/src/CubeTextureData.h"
#include "cpr/src/TextureData.h"
#include "support/ErrorRecorder.h"

using cpr::CubeTextureData;
using cpr::TextureData;
using corvane_test::ErrorRecorder;
using Strings = std::vector<std::string>;

namespace {

// Every set level points at this one small buffer. The cases differ only in which levels are set,
// not in texel contents.
const uint8_t kTexels[4] = {};

// Data for the first count levels.
TextureData levels(uint32_t count)
{
    TextureData data;
    for (uint32_t level = 0; level < count; ++level)
        data.levels[level] = kTexels;
    return data;
}

} // namespace

TEST(TextureData, EveryLevelNeedsDataOnceLevelZeroHasIt)
{
    const struct {
        TextureData data;
        uint32_t mipLevels;
        Strings messages;
    } cases[] = {
        {TextureData(), 11, {}},
        {levels(1), 1, {}},
        {levels(3), 3, {}},
        {levels(15), 15, {}},
        {levels(1), 11, {"mip map level 1 not specified"}},
        {levels(4), 5, {"mip map level 4 not specified"}},
        {TextureData(), 16, {"mipLevels is too high (maximum is 15)"}},
        {levels(15), 16, {"mipLevels is too high (maximum is 15)"}},
    };
    for (const auto& test : cases) {
        ErrorRecorder recorder;
        // With no level 0 data, no level is required, so an empty TextureData passes at 11 levels.
        // levels(4) at 5 levels fails on level 4, the first one left unset, and 16 levels fails
        // whatever the data.
        EXPECT_EQ(test.data.valid(test.mipLevels, true), test.messages.empty()) << test.mipLevels;
        EXPECT_EQ(recorder.messages(), test.messages) << test.mipLevels;
    }
}

TEST(CubeTextureData, TheFirstInvalidFaceIsNamed)
{
    CubeTextureData data;
    for (TextureData& face : data.faces)
        face = levels(2);
    ErrorRecorder recorder;
    EXPECT_TRUE(data.valid(2, true));
    // Faces 3 and 5 now lack level 1. Only face 3, the first, is named, after its own level
    // message.
    data.faces[3] = levels(1);
    data.faces[5] = levels(1);
    EXPECT_FALSE(data.valid(2, false));
    EXPECT_TRUE(recorder.reports().empty());
    EXPECT_FALSE(data.valid(2, true));
    EXPECT_EQ(recorder.messages(), (Strings{"mip map level 1 not specified", "face 3 is not valid"}));
    // A default cube has no level 0 data on any face, so it needs no levels and passes.
    EXPECT_TRUE(CubeTextureData().valid(6, true));
}
