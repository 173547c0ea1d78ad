/*
 * Tests TextureDesc in three areas: its defaults, its validation against the current device
 * context, and the row and slice pitches it writes into TextureData. Validation cases come from
 * the texture helper, which sets size and format and then applies a per-case change. Each invalid
 * case must fail silently when not reporting. When reporting, it must give exactly one message,
 * from function "valid". Device-dependent cases run in a GL fixture because validation reads the
 * context's limits and features, and some cases edit these before validating.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cpr/src/Render.h"
#include "cpr/src/TextureData.h"
#include "cpr/src/TextureDesc.h"
#include "support/ContextChange.h"
#include "support/Describe.h"
#include "support/ErrorRecorder.h"
#include "support/GLTest.h"

using cpr::TextureDesc;
using corvane_test::describe;
using corvane_test::ErrorRecorder;
using Strings = std::vector<std::string>;

namespace {

// Validation reads the device's capabilities.
class TextureDescGL : public corvane_test::GLTest
{
};

// Size and format are set before change runs, so a change may still override them.
TextureDesc texture(uint16_t width, uint16_t height, uint8_t format, const std::function<void(TextureDesc&)>& change)
{
    return describe<TextureDesc>([&](TextureDesc& desc) {
        desc.width = width;
        desc.height = height;
        desc.format = format;
        change(desc);
    });
}

// Changes passed to texture: none leaves the description as built, volume makes it 3D,
// renderTarget marks it as a render target.
void none(TextureDesc&) {}

void volume(TextureDesc& desc)
{
    desc.type = cpr::TEXTURE_3D;
}

void renderTarget(TextureDesc& desc)
{
    desc.renderTarget = true;
}

} // namespace

TEST(TextureDesc, DefaultsDescribeOneBGRA8Texel)
{
    const TextureDesc desc;
    EXPECT_EQ(desc.width, 1);
    EXPECT_EQ(desc.height, 1);
    EXPECT_EQ(desc.depth, 1);
    EXPECT_EQ(desc.mipLevels, 1);
    EXPECT_EQ(desc.type, cpr::TEXTURE_2D);
    EXPECT_EQ(desc.format, cpr::PIXEL_FORMAT_BGRA8);
    EXPECT_FALSE(desc.renderTarget || desc.generateMipmaps || desc.sRGB);
    EXPECT_EQ(desc.sampler.minifyFilter, cpr::FILTER_LINEAR);
    EXPECT_EQ(desc.sampler.magnifyFilter, cpr::FILTER_LINEAR);
    EXPECT_EQ(desc.sampler.mipFilter, cpr::FILTER_LINEAR);
    for (uint8_t wrap : desc.sampler.wrap)
        EXPECT_EQ(wrap, cpr::WRAP_REPEAT);
}

TEST_F(TextureDescGL, ValidDescriptionsPass)
{
    const TextureDesc cases[] = {
        TextureDesc(),
        texture(256, 64, cpr::PIXEL_FORMAT_BC1, [](TextureDesc& desc) { desc.sRGB = true; }),
        texture(32, 32, cpr::PIXEL_FORMAT_DEPTH24, renderTarget),
        texture(16, 8, cpr::PIXEL_FORMAT_BGRA8, [](TextureDesc& desc) {
            volume(desc);
            desc.depth = 4;
        }),
        // A 2D texture ignores its depth.
        texture(4, 4, cpr::PIXEL_FORMAT_RGBAF16, [](TextureDesc& desc) { desc.depth = 0; }),
        texture(64, 64, cpr::PIXEL_FORMAT_RGBA16, [](TextureDesc& desc) {
            // Mip generation passes only on a render target (see the "generated, no target" case).
            // 7 levels is the full chain of a 64 x 64 texture, 64 down to 1.
            renderTarget(desc);
            desc.generateMipmaps = true;
            desc.mipLevels = 7;
        }),
    };
    ErrorRecorder recorder;
    for (const TextureDesc& desc : cases)
        EXPECT_TRUE(desc.valid(true)) << desc.width << "x" << desc.height << " " << cpr::PixelFormatNames[desc.format];
    // Valid descriptions record nothing even with reporting on.
    EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(TextureDescGL, EachProblemIsReportedInTurn)
{
    // The limit comes from the live context, so the too-large cases exceed it by one whatever the
    // device allows.
    const uint32_t limit = cpr::Render::getContext()->maxTextureSize;
    const uint16_t tooLarge = uint16_t(limit + 1);
    const std::string limitText = std::to_string(limit);
    // no3D is the only change that edits the context; every other case runs against it as it is.
    const auto no3D = [](cpr::Context& context) { context.textures3D = false; };
    const auto unchanged = [](cpr::Context&) {};
    const struct {
        const char* name;
        TextureDesc desc;
        std::function<void(cpr::Context&)> change;
        std::string message;
    } cases[] = {
        {"zero width", texture(0, 4, cpr::PIXEL_FORMAT_BGRA8, none), unchanged,
         "texture has zero area, dimensions must be nonzero"},
        {"zero height", texture(4, 0, cpr::PIXEL_FORMAT_BGRA8, none), unchanged,
         "texture has zero area, dimensions must be nonzero"},
        {"zero depth", texture(4, 4, cpr::PIXEL_FORMAT_BGRA8, [](TextureDesc& desc) {
             // Depth 0 is only an error once the texture is 3D; a 2D texture with depth 0 is among
             // the valid cases.
             volume(desc);
             desc.depth = 0;
         }),
         unchanged, "texture has zero area, dimensions must be nonzero"},
        {"wide", texture(tooLarge, 4, cpr::PIXEL_FORMAT_BGRA8, none), unchanged,
         "width or height too large, platform limit is " + limitText},
        {"tall", texture(4, tooLarge, cpr::PIXEL_FORMAT_BGRA8, none), unchanged,
         "width or height too large, platform limit is " + limitText},
        {"deep", texture(4, 4, cpr::PIXEL_FORMAT_BGRA8, [&](TextureDesc& desc) {
             volume(desc);
             desc.depth = tooLarge;
         }),
         unchanged, "depth too large, platform limit is " + limitText},
        {"no levels", texture(4, 4, cpr::PIXEL_FORMAT_BGRA8, [](TextureDesc& desc) { desc.mipLevels = 0; }),
         unchanged, "mipLevels must be at least 1"},
        {"16 levels", texture(4, 4, cpr::PIXEL_FORMAT_BGRA8, [](TextureDesc& desc) { desc.mipLevels = 16; }),
         unchanged, "mipLevels is too high (maximum is 15)"},
        {"oblong cube",
         texture(8, 4, cpr::PIXEL_FORMAT_BGRA8, [](TextureDesc& desc) { desc.type = cpr::TEXTURE_CUBE; }), unchanged,
         "cube map faces must be square"},
        {"type", texture(4, 4, cpr::PIXEL_FORMAT_BGRA8, [](TextureDesc& desc) { desc.type = 3; }), unchanged,
         "type is invalid"},
        {"3D unsupported", texture(4, 4, cpr::PIXEL_FORMAT_BGRA8, volume), no3D,
         "3D textures are not supported on this device"},
        {"format", texture(4, 4, 25, none), unchanged, "pixel format is invalid"},
        {"BC7", texture(4, 4, cpr::PIXEL_FORMAT_BC7, none), unchanged, "pixel format not supported for texture"},
        {"sRGB RGBA16", texture(4, 4, cpr::PIXEL_FORMAT_RGBA16, [](TextureDesc& desc) { desc.sRGB = true; }),
         unchanged, "pixel format does not support sRGB"},
        {"R8 target", texture(4, 4, cpr::PIXEL_FORMAT_R8, renderTarget), unchanged,
         "pixel format cannot be used as a render target"},
        {"6 x 8 BC3", texture(6, 8, cpr::PIXEL_FORMAT_BC3, none), unchanged,
         "compressed pixel formats must have dimensions evenly divisible by 4"},
        {"8 x 2 BC1", texture(8, 2, cpr::PIXEL_FORMAT_BC1, none), unchanged,
         "compressed pixel formats must have dimensions evenly divisible by 4"},
        {"4 x 4 x 2 BC1", texture(4, 4, cpr::PIXEL_FORMAT_BC1, [](TextureDesc& desc) {
             // On a 3D BC1 texture, depth 2 fails the divisible-by-4 rule, which covers depth as
             // well. With depth 4 (next case) that rule passes, and the 3D restriction on
             // compressed formats is reported instead.
             volume(desc);
             desc.depth = 2;
         }),
         unchanged, "compressed pixel formats must have dimensions evenly divisible by 4"},
        {"3D BC1", texture(4, 4, cpr::PIXEL_FORMAT_BC1, [](TextureDesc& desc) {
             volume(desc);
             desc.depth = 4;
         }),
         unchanged, "compressed pixel formats not supported for 3D textures"},
        {"depth texture", texture(4, 4, cpr::PIXEL_FORMAT_DEPTH24, none), unchanged,
         "render-target-only pixel format chosen for non render target texture"},
        {"generated, no target", texture(4, 4, cpr::PIXEL_FORMAT_BGRA8, [](TextureDesc& desc) {
             desc.generateMipmaps = true;
         }),
         unchanged, "mip map generation requires a texture also be a render target"},
        {"generated depth", texture(4, 4, cpr::PIXEL_FORMAT_DEPTH16, [](TextureDesc& desc) {
             // DEPTH16 passes as a render target, so generating its mips is the only fault left.
             renderTarget(desc);
             desc.generateMipmaps = true;
         }),
         unchanged, "mip map generation is not compatible with this pixel format"},
        {"3D depth", texture(4, 4, cpr::PIXEL_FORMAT_DEPTH32, [](TextureDesc& desc) {
             renderTarget(desc);
             volume(desc);
         }),
         unchanged, "depth/stencil formats not supported for 3D textures"},
        {"sampler", texture(4, 4, cpr::PIXEL_FORMAT_BGRA8, [](TextureDesc& desc) { desc.sampler.anisotropy = 0; }),
         unchanged, "invalid anisotropic filtering value of 0 (must be between 1 and 16)"},
    };
    for (const auto& test : cases) {
        // Each iteration gets its own restore, created before the context is edited.
        corvane_test::ContextChange restore;
        test.change(*cpr::Render::getContext());
        ErrorRecorder recorder;
        // Without reporting, validation must fail and leave the recorder empty. With reporting,
        // exactly one message is expected, so each case carries a single fault.
        EXPECT_FALSE(test.desc.valid(false)) << test.name;
        EXPECT_TRUE(recorder.reports().empty()) << test.name;
        EXPECT_FALSE(test.desc.valid(true)) << test.name;
        EXPECT_EQ(recorder.messages(), Strings{test.message}) << test.name;
        // Indexing reports()[0] relies on the one message just checked.
        EXPECT_EQ(recorder.reports()[0].function, "valid") << test.name;
    }
}

TEST(TextureDesc, PitchesAreRaisedToTheTightOnes)
{
    TextureDesc desc;
    desc.width = 1024;
    desc.height = 512;
    desc.mipLevels = 11;
    cpr::TextureData data;
    // BGRA8 is 4 bytes per texel, so level 0 rows are 1024 * 4 = 4096 bytes, halving per level. At
    // level 10 the row is 4 bytes, and height 512 >> 10 = 0 is clamped to 1, so the slice is also
    // 4.
    desc.determinePitches(data);
    for (uint32_t level = 0; level < 11; ++level) {
        const uint32_t rowPitch = 4096 >> level;
        EXPECT_EQ(data.rowPitch[level], rowPitch) << level;
        EXPECT_EQ(data.slicePitch[level], rowPitch * std::max(512u >> level, 1u)) << level;
    }
    // Pitches stop at the 1 x 1 level, level 10, and later entries stay 0.
    for (uint32_t level = 11; level < cpr::TEXTURE_MAX_MIP_LEVELS; ++level)
        EXPECT_EQ(data.rowPitch[level], 0u) << "past the 1 x 1 level " << level;
}

TEST(TextureDesc, WiderPitchesAreKept)
{
    TextureDesc desc;
    desc.width = 6;
    desc.height = 4;
    desc.format = cpr::PIXEL_FORMAT_RGBAF32;
    cpr::TextureData data;
    data.rowPitch[0] = 128;
    data.slicePitch[1] = 1000;
    // RGBAF32 is 16 bytes per texel. At level 0 the row needs 96 bytes, but the given 128 is kept,
    // and the slice follows the kept row: 128 * 4 = 512. Level 1 (3 x 2) gets row 48, and its
    // given slice of 1000 beats the tight 96. Level 2 is 1 x 1: 16 and 16.
    desc.determinePitches(data);
    const uint32_t rowPitches[] = {128, 48, 16};
    const uint32_t slicePitches[] = {512, 1000, 16};
    for (uint32_t level = 0; level < 3; ++level) {
        EXPECT_EQ(data.rowPitch[level], rowPitches[level]) << level;
        EXPECT_EQ(data.slicePitch[level], slicePitches[level]) << level;
    }
}

TEST(TextureDesc, ThreeDimensionalLevelsRunUntilTheDepthIsOne)
{
    TextureDesc desc;
    desc.type = cpr::TEXTURE_3D;
    desc.width = 2;
    desc.height = 2;
    desc.depth = 8;
    desc.format = cpr::PIXEL_FORMAT_R8;
    cpr::TextureData data;
    // mipLevels is left at 1, yet pitches are filled down the whole chain. A 3D chain also halves
    // depth: 2x2x8, 1x1x4, 1x1x2, 1x1x1, so level 3 is the last.
    desc.determinePitches(data);
    EXPECT_EQ(data.rowPitch[3], 1u);
    EXPECT_EQ(data.rowPitch[4], 0u);
    // The same size as a 2D texture stops at its 1 x 1 level.
    desc.type = cpr::TEXTURE_2D;
    cpr::TextureData flat;
    desc.determinePitches(flat);
    EXPECT_EQ(flat.rowPitch[1], 1u);
    EXPECT_EQ(flat.rowPitch[2], 0u);
}

TEST(TextureDesc, TheLargestSizeFillsEveryLevelAndNoMore)
{
    TextureDesc desc;
    desc.width = 65535;
    desc.height = 3;
    cpr::TextureData data;
    desc.determinePitches(data);
    // Width 65535 needs 16 levels to reach 1, more than the table holds, so every entry is filled.
    // The last, at index 14, is 65535 >> 14 = 3 texels of 4 bytes, 12.
    EXPECT_EQ(data.rowPitch[cpr::TEXTURE_MAX_MIP_LEVELS - 1], 4u * (65535u >> 14));
}

TEST(TextureDesc, BitSizesFollowTheFormatTable)
{
    const struct {
        uint32_t format;
        uint32_t bits;
    } cases[] = {{cpr::PIXEL_FORMAT_BGRA8, 32}, {cpr::PIXEL_FORMAT_RGBAF32, 128}, {cpr::PIXEL_FORMAT_BC1, 4},
                 {cpr::PIXEL_FORMAT_BC3, 8},    {cpr::PIXEL_FORMAT_R8, 8},         {cpr::PIXEL_FORMAT_DEPTH16, 16},
                 {25, 0},                       {255, 0}};
    // Numbers outside the format table, such as 25 and 255, give 0 bits.
    for (const auto& test : cases)
        EXPECT_EQ(TextureDesc::getPixelFormatBitSize(test.format), test.bits) << test.format;
}
