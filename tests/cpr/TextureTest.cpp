/*
 * Exercises Texture against a live GL context. It covers creation from a TextureDesc with 2D, 3D
 * or cube data, creation that fails, sampler setup, and the GL state left behind. Each test builds
 * level bytes with the pattern, solid or solidBC1 helpers and calls create or createSampler. It
 * then reads the result back through the fixture's query helpers, which run GL queries with the
 * texture bound. Read-backs compare whole byte buffers, so uploads must keep row pitches, block
 * sizes and face order exactly. Problems are captured by ErrorRecorder, and cases that need other
 * context limits edit them under ContextChange.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"
#include "support/ContextChange.h"
#include "support/Describe.h"
#include "support/DeviceObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/TextureProbe.h"

using cpr::CubeTextureData;
using cpr::SamplerDesc;
using cpr::Texture;
using cpr::TextureData;
using cpr::TextureDesc;
using corvane_test::describe;
using corvane_test::ErrorRecorder;
using corvane_test::GLCallRecorder;
using corvane_test::sampleTexture;
using corvane_test::textureDesc;
using Bytes = std::vector<uint8_t>;
using Color = std::array<uint8_t, 4>;
using Strings = std::vector<std::string>;

namespace {

// Bytes that differ from those of other seeds and along the buffer.
Bytes pattern(size_t count, uint32_t seed)
{
    // Byte at is seed * 37 + at * 11 + 1, modulo 256. Seed 0 gives 1, 12, 23 and seed 1 gives 38,
    // 49, 60, so buffers seeded apart hold different bytes.
    Bytes bytes(count);
    for (size_t at = 0; at < count; ++at)
        bytes[at] = uint8_t(seed * 37 + at * 11 + 1);
    return bytes;
}

// A level of BGRA8 texels of one colour.
Bytes solid(uint32_t width, uint32_t height, const Color& color)
{
    Bytes bytes;
    // Each texel repeats color's four bytes in order, width * height * 4 bytes in all.
    for (uint32_t texel = 0; texel < width * height; ++texel)
        bytes.insert(bytes.end(), color.begin(), color.end());
    return bytes;
}

// Bytes of a 4 x 4 block.
uint32_t blockBytes(uint8_t format)
{
    // BC1 and BC4 blocks are 8 bytes; the other BC formats tested here use 16.
    return format == cpr::PIXEL_FORMAT_BC1 || format == cpr::PIXEL_FORMAT_BC4 ? 8 : 16;
}

// A BC1 block of one colour (RGB 5:6:5): colour 0 everywhere.
Bytes solidBC1(uint16_t color)
{
    // Colour 0 is stored little-endian and colour 1 is 0. All index bits are zero, so every texel
    // takes colour 0, and a nonzero colour 0 above colour 1 keeps the block in its four-colour
    // mode.
    return {uint8_t(color & 0xFF), uint8_t(color >> 8), 0, 0, 0, 0, 0, 0};
}

class TextureGL : public corvane_test::GLTest
{
protected:
    static void withBound(const Texture& texture, const std::function<void()>& query)
    {
        corvane_test::withTextureBound(texture, query);
    }

    static GLint levelParameter(const Texture& texture, GLenum target, uint32_t level, GLenum name)
    {
        // -1 stays if the query writes nothing, so a failed query cannot pass for a size or an
        // enum.
        GLint value = -1;
        withBound(texture, [&] { glGetTexLevelParameteriv(target, GLint(level), name, &value); });
        return value;
    }

    static GLint parameter(const Texture& texture, GLenum name)
    {
        GLint value = -1;
        // Queried on the target the delegate reports (2D, 3D or cube map), since each texture
        // answers only on its own target.
        withBound(texture, [&] { glGetTexParameteriv(texture.getDelegate().getTarget(), name, &value); });
        return value;
    }

    static float floatParameter(const Texture& texture, GLenum name)
    {
        float value = -1;
        withBound(texture, [&] { glGetTexParameterfv(texture.getDelegate().getTarget(), name, &value); });
        return value;
    }

    // One level as GL holds it, tightly packed in the format's upload layout.
    static Bytes readLevel(const Texture& texture, GLenum target, uint32_t level, size_t size)
    {
        const uint8_t format = texture.getDesc().format;
        const GLenum layouts[][2] = {{GL_BGRA, GL_UNSIGNED_BYTE}, {GL_RED, GL_UNSIGNED_BYTE}};
        // Only R8 is read as single red bytes; every other format is read as BGRA bytes, so this
        // helper suits BGRA8 and R8 textures.
        const GLenum* layout = layouts[format == cpr::PIXEL_FORMAT_R8 ? 1 : 0];
        Bytes bytes(size);
        withBound(texture, [&] {
            // Alignment 1 keeps rows unpadded when their byte width is not a multiple of 4, such
            // as a 2-texel R8 row. 4, the GL default, is set back afterwards.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(target, GLint(level), layout[0], layout[1], bytes.data());
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
        });
        return bytes;
    }

    static Bytes readCompressedLevel(const Texture& texture, uint32_t level)
    {
        // The buffer is sized from GL's own compressed size for the level. Only 2D textures are
        // read this way.
        Bytes bytes(size_t(levelParameter(texture, GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE)));
        withBound(texture, [&] { glGetCompressedTexImage(GL_TEXTURE_2D, GLint(level), bytes.data()); });
        return bytes;
    }
};

} // namespace

TEST_F(TextureGL, CreationProblemsAreReportedAndReleaseTheOldTexture)
{
    const TextureDesc cube = describe<TextureDesc>([](TextureDesc& desc) {
        desc.type = cpr::TEXTURE_CUBE;
        desc.width = desc.height = 4;
    });
    const TextureDesc twoLevels = textureDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8, 2);
    const uint8_t texels[64] = {};
    TextureData levelZero;
    levelZero.levels[0] = texels;
    CubeTextureData cubeLevelZero;
    for (TextureData& face : cubeLevelZero.faces)
        face = levelZero;
    // Face 4 lacks level 0, so it needs no other level, and face 0 gains level 1. Faces 1 to 3 and
    // 5 keep level 0 alone, so at two levels face 1 is the first to fail.
    cubeLevelZero.faces[4].levels[0] = nullptr;
    cubeLevelZero.faces[0].levels[1] = texels;
    TextureDesc cubeTwoLevels = cube;
    cubeTwoLevels.mipLevels = 2;
    const struct {
        const char* name;
        std::function<bool(Texture&)> create;
        Strings messages;
    } cases[] = {
        {"cube description, 2D data", [&](Texture& texture) { return texture.create(cube, TextureData()); },
         {"expected TextureDesc with format other than TEXTURE_CUBE"}},
        {"2D description, cube data",
         [&](Texture& texture) { return texture.create(TextureDesc(), CubeTextureData()); },
         {"expected TextureDesc with format TEXTURE_CUBE"}},
        {"invalid 2D description",
         [&](Texture& texture) { return texture.create(textureDesc(0, 4, cpr::PIXEL_FORMAT_BGRA8), texels); },
         {"texture has zero area, dimensions must be nonzero", "invalid TextureDesc"}},
        {"invalid cube description",
         [&](Texture& texture) {
             TextureDesc oblong = cube;
             oblong.height = 8;
             return texture.create(oblong, CubeTextureData());
         },
         {"cube map faces must be square", "invalid TextureDesc"}},
        {"level 1 missing", [&](Texture& texture) { return texture.create(twoLevels, levelZero); },
         {"mip map level 1 not specified", "invalid TextureData"}},
        {"level 0 only, more levels", [&](Texture& texture) { return texture.create(twoLevels, texels); },
         {"mip map level 1 not specified", "invalid TextureData"}},
        {"a cube face's level missing", [&](Texture& texture) { return texture.create(cubeTwoLevels, cubeLevelZero); },
         {"mip map level 1 not specified", "face 1 is not valid", "invalid CubeTextureData"}},
    };
    // Each case starts from a valid texture. A failing create must therefore also delete the
    // previous GL object (old) and leave the texture invalid.
    for (const auto& test : cases) {
        Texture texture;
        ASSERT_TRUE(texture.create(TextureDesc(), texels));
        const GLuint old = texture.getDelegate().getName();
        ErrorRecorder recorder;
        EXPECT_FALSE(test.create(texture)) << test.name;
        EXPECT_EQ(recorder.messages(), test.messages) << test.name;
        // back() is the last report: the summary from create, which follows any validation
        // messages.
        EXPECT_EQ(recorder.reports().back().function, "create") << test.name;
        EXPECT_FALSE(texture.valid(false)) << test.name;
        EXPECT_FALSE(glIsTexture(old)) << test.name;
    }
}

TEST_F(TextureGL, ABGRA8FullChainReadsBackAsUploaded)
{
    const TextureDesc desc = textureDesc(8, 4, cpr::PIXEL_FORMAT_BGRA8, 4);
    std::vector<Bytes> levels;
    TextureData data;
    for (uint32_t level = 0; level < 4; ++level) {
        // 8 x 4 halves to 4 x 2, 2 x 1 and 1 x 1, which at 4 bytes per texel gives 128, 32, 8 and
        // 4 bytes. Each level is seeded by its own number.
        levels.push_back(pattern(4 * TextureDesc::mipSize(8, level) * TextureDesc::mipSize(4, level), level));
        data.levels[level] = levels.back().data();
    }
    Texture texture;
    ASSERT_TRUE(texture.create(desc, data));
    // GL_TEXTURE_MAX_LEVEL is mipLevels - 1.
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAX_LEVEL), 3);
    for (uint32_t level = 0; level < 4; ++level)
        EXPECT_EQ(readLevel(texture, GL_TEXTURE_2D, level, levels[level].size()), levels[level]) << level;
}

TEST_F(TextureGL, CompressedChainsUploadWholeBlocksAndReadBackAsUploaded)
{
    // An 8 x 8 chain: 2 x 2 blocks, then levels of 4 x 4, 2 x 2 and 1 x 1
    // pixels that each take one whole block.
    for (uint8_t format : {cpr::PIXEL_FORMAT_BC1, cpr::PIXEL_FORMAT_BC2, cpr::PIXEL_FORMAT_BC3, cpr::PIXEL_FORMAT_BC4,
                           cpr::PIXEL_FORMAT_BC5}) {
        const char* name = cpr::PixelFormatNames[format];
        const uint32_t block = blockBytes(format);
        const uint32_t sizes[4] = {4 * block, block, block, block};
        std::vector<Bytes> levels;
        TextureData data;
        for (uint32_t level = 0; level < 4; ++level) {
            // Seeds add the format, so different formats do not upload identical bytes.
            levels.push_back(pattern(sizes[level], level + format));
            data.levels[level] = levels.back().data();
        }
        Texture texture;
        ASSERT_TRUE(texture.create(textureDesc(8, 8, format, 4), data)) << name;
        for (uint32_t level = 0; level < 4; ++level) {
            // GL must report one whole block for each small level, the same size that was
            // uploaded.
            EXPECT_EQ(levelParameter(texture, GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE),
                      GLint(sizes[level]))
                << name << " level " << level;
            EXPECT_EQ(readCompressedLevel(texture, level), levels[level]) << name << " level " << level;
        }
    }
}

TEST_F(TextureGL, ChainsShowEachLevelWhenDrawn)
{
    // A partial chain of three levels (a full one has five) and a full BC1
    // chain are complete: each level shows its own colour, none is black.
    const Color colors[4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    std::vector<Bytes> levels;
    TextureData partial;
    for (uint32_t level = 0; level < 3; ++level) {
        // 16 x 16 gives levels of 16, 8 and 4 texels a side; colour order within a texel follows
        // solid.
        levels.push_back(solid(TextureDesc::mipSize(16, level), TextureDesc::mipSize(16, level), colors[level]));
        partial.levels[level] = levels.back().data();
    }
    Texture texture;
    ASSERT_TRUE(texture.create(textureDesc(16, 16, cpr::PIXEL_FORMAT_BGRA8, 3), partial));
    // With MAX_LEVEL at 2, the three supplied levels form the whole chain GL samples from.
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAX_LEVEL), 2);
    for (uint32_t level = 0; level < 3; ++level) {
        EXPECT_EQ(readLevel(texture, GL_TEXTURE_2D, level, levels[level].size()), levels[level]) << level;
        // sampleTexture takes the level as its float argument, and each level must show its own
        // colour.
        EXPECT_EQ(sampleTexture(texture, float(level)), colors[level]) << "partial chain, level " << level;
    }

    // The same colours in RGB 5:6:5; level 0 is 2 x 2 blocks.
    const uint16_t blockColors[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    Bytes levelZero;
    // Level 0 of 8 x 8 is 2 x 2 blocks, so the 0xF800 block is repeated four times.
    for (int block = 0; block < 4; ++block) {
        const Bytes red = solidBC1(blockColors[0]);
        levelZero.insert(levelZero.end(), red.begin(), red.end());
    }
    // Levels 1 to 3 (4 x 4, 2 x 2, 1 x 1) each fit in one block.
    const Bytes smaller[3] = {solidBC1(blockColors[1]), solidBC1(blockColors[2]), solidBC1(blockColors[3])};
    TextureData full;
    full.levels[0] = levelZero.data();
    for (uint32_t level = 1; level < 4; ++level)
        full.levels[level] = smaller[level - 1].data();
    Texture compressed;
    ASSERT_TRUE(compressed.create(textureDesc(8, 8, cpr::PIXEL_FORMAT_BC1, 4), full));
    for (uint32_t level = 0; level < 4; ++level)
        EXPECT_EQ(sampleTexture(compressed, float(level)), colors[level]) << "BC1 chain, level " << level;
}

TEST_F(TextureGL, RowsAreReadAtTheirPitch)
{
    // Three BGRA8 texels per row, rows 20 bytes apart; the padding must not
    // reach the texture.
    const Bytes rows = pattern(40, 3);
    TextureData data;
    data.levels[0] = rows.data();
    data.rowPitch[0] = 20;
    Texture texture;
    ASSERT_TRUE(texture.create(textureDesc(3, 2, cpr::PIXEL_FORMAT_BGRA8), data));
    // The expected texels are the first 12 bytes of each 20-byte row: bytes 0 to 11 and 20 to 31.
    Bytes tight(rows.begin(), rows.begin() + 12);
    tight.insert(tight.end(), rows.begin() + 20, rows.begin() + 32);
    EXPECT_EQ(readLevel(texture, GL_TEXTURE_2D, 0, 24), tight);
    GLint unpack = -1;
    // Row length 0 and alignment 4 are the GL defaults, so create must put back any unpack state
    // it set for the pitch.
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpack);
    EXPECT_EQ(unpack, 0);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    EXPECT_EQ(unpack, 4);
}

TEST_F(TextureGL, ThreeDimensionalLevelsHoldEverySlice)
{
    TextureDesc desc = textureDesc(4, 2, cpr::PIXEL_FORMAT_R8, 2);
    desc.type = cpr::TEXTURE_3D;
    desc.depth = 3;
    // Level 0: 3 slices of 4 x 2; level 1: one slice of 2 x 1.
    const Bytes levelZero = pattern(24, 1), levelOne = pattern(2, 2);
    TextureData data;
    data.levels[0] = levelZero.data();
    data.levels[1] = levelOne.data();
    Texture texture;
    ASSERT_TRUE(texture.create(desc, data));
    // A 3D description makes the delegate use the 3D target, which the readLevel calls below also
    // pass.
    EXPECT_EQ(texture.getDelegate().getTarget(), GLenum(GL_TEXTURE_3D));
    EXPECT_EQ(levelParameter(texture, GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH), 3);
    EXPECT_EQ(readLevel(texture, GL_TEXTURE_3D, 0, 24), levelZero);
    EXPECT_EQ(readLevel(texture, GL_TEXTURE_3D, 1, 2), levelOne);
}

TEST_F(TextureGL, CubeFacesTakeTheirDataInFaceOrder)
{
    TextureDesc desc = textureDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8, 2);
    desc.type = cpr::TEXTURE_CUBE;
    std::vector<Bytes> images;
    CubeTextureData data;
    for (uint32_t image = 0; image < 2 * cpr::CUBE_FACE_COUNT; ++image)
        images.push_back(pattern(image % 2 == 0 ? 64 : 16, image));
    for (uint32_t face = 0; face < cpr::CUBE_FACE_COUNT; ++face) {
        for (uint32_t level = 0; level < 2; ++level)
            data.faces[face].levels[level] = images[2 * face + level].data();
    }
    Texture texture;
    ASSERT_TRUE(texture.create(desc, data));
    EXPECT_EQ(texture.getDelegate().getTarget(), GLenum(GL_TEXTURE_CUBE_MAP));
    for (uint32_t face = 0; face < cpr::CUBE_FACE_COUNT; ++face) {
        for (uint32_t level = 0; level < 2; ++level) {
            const Bytes& expected = images[2 * face + level];
            // GL numbers the six cube face targets consecutively from POSITIVE_X, so adding the
            // face index reaches faces in the order the data gave them.
            EXPECT_EQ(readLevel(texture, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, expected.size()), expected)
                << "face " << face << ", level " << level;
        }
    }
}

TEST_F(TextureGL, LevelsWithoutDataAreAllocated)
{
    TextureDesc cube = textureDesc(16, 16, cpr::PIXEL_FORMAT_RGBAF16, 5);
    cube.type = cpr::TEXTURE_CUBE;
    const struct {
        const char* name;
        TextureDesc desc;
        GLenum target;
    } cases[] = {
        {"2D", textureDesc(64, 32, cpr::PIXEL_FORMAT_RGBAF16, 7), GL_TEXTURE_2D},
        {"BC3", textureDesc(16, 8, cpr::PIXEL_FORMAT_BC3, 5), GL_TEXTURE_2D},
        {"cube", cube, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z},
    };
    // The cube form does not read the pointer.
    const uint8_t unused = 0;
    for (const auto& test : cases) {
        Texture texture;
        // Without level data the texture only gets storage, yet GL must still report each level's
        // halved size. For the cube, only the NEGATIVE_Z face is queried.
        ASSERT_TRUE(texture.create(test.desc, test.desc.type == cpr::TEXTURE_CUBE ? &unused : nullptr)) << test.name;
        for (uint32_t level = 0; level < test.desc.mipLevels; ++level) {
            EXPECT_EQ(levelParameter(texture, test.target, level, GL_TEXTURE_WIDTH),
                      GLint(TextureDesc::mipSize(test.desc.width, level)))
                << test.name << " level " << level;
            EXPECT_EQ(levelParameter(texture, test.target, level, GL_TEXTURE_HEIGHT),
                      GLint(TextureDesc::mipSize(test.desc.height, level)))
                << test.name << " level " << level;
        }
    }
}

TEST_F(TextureGL, StorageFollowsTheFormatTable)
{
    const struct {
        uint8_t format;
        bool sRGB;
        bool renderTarget;
        GLint internalFormat;
    } cases[] = {
        {cpr::PIXEL_FORMAT_BGRA8, false, false, GL_RGBA8},
        {cpr::PIXEL_FORMAT_BGRA8, true, false, GL_SRGB8_ALPHA8},
        {cpr::PIXEL_FORMAT_BC1, false, false, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
        {cpr::PIXEL_FORMAT_BC1, true, false, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT},
        {cpr::PIXEL_FORMAT_BC3, true, false, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT},
        {cpr::PIXEL_FORMAT_BC5, false, false, GL_COMPRESSED_RG_RGTC2},
        {cpr::PIXEL_FORMAT_RG8, false, false, GL_RG8},
        {cpr::PIXEL_FORMAT_R11G11B10F, false, true, GL_R11F_G11F_B10F},
        {cpr::PIXEL_FORMAT_DEPTH24, false, true, GL_DEPTH_COMPONENT24},
        {cpr::PIXEL_FORMAT_DEPTH24_STENCIL8, false, true, GL_DEPTH24_STENCIL8},
    };
    for (const auto& test : cases) {
        TextureDesc desc = textureDesc(8, 8, test.format);
        desc.sRGB = test.sRGB;
        // Depth formats pass validation only as render targets. R11G11B10F is created as one here
        // too.
        desc.renderTarget = test.renderTarget;
        Texture texture;
        ASSERT_TRUE(texture.create(desc, nullptr)) << cpr::PixelFormatNames[test.format];
        // The sRGB flag selects the sRGB internal format of the same family, for both plain and
        // compressed formats.
        EXPECT_EQ(levelParameter(texture, GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), test.internalFormat)
            << cpr::PixelFormatNames[test.format] << (test.sRGB ? " sRGB" : "");
    }
}

TEST_F(TextureGL, SamplerSettingsReachGL)
{
    using Change = void (*)(TextureDesc&);
    const struct {
        const char* name;
        Change change;
        GLint minify;
        GLint magnify;
        GLint wrap[3];
    } cases[] = {
        {"defaults", [](TextureDesc&) {}, GL_LINEAR, GL_LINEAR, {GL_REPEAT, GL_REPEAT, GL_REPEAT}},
        {"point, levels",
         [](TextureDesc& desc) {
             desc.mipLevels = 3;
             desc.sampler.minifyFilter = desc.sampler.magnifyFilter = desc.sampler.mipFilter = cpr::FILTER_POINT;
         },
         GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, {GL_REPEAT, GL_REPEAT, GL_REPEAT}},
        {"point between linear levels",
         [](TextureDesc& desc) {
             desc.mipLevels = 2;
             desc.sampler.minifyFilter = cpr::FILTER_POINT;
         },
         GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, {GL_REPEAT, GL_REPEAT, GL_REPEAT}},
        {"linear between point levels",
         [](TextureDesc& desc) {
             desc.mipLevels = 2;
             desc.sampler.mipFilter = cpr::FILTER_POINT;
         },
         GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, {GL_REPEAT, GL_REPEAT, GL_REPEAT}},
        {"linear levels", [](TextureDesc& desc) { desc.mipLevels = 4; }, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
         {GL_REPEAT, GL_REPEAT, GL_REPEAT}},
        {"one level ignores the mip filter",
         [](TextureDesc& desc) {
             desc.sampler.minifyFilter = cpr::FILTER_POINT;
             desc.sampler.mipFilter = cpr::FILTER_POINT;
         },
         GL_NEAREST, GL_LINEAR, {GL_REPEAT, GL_REPEAT, GL_REPEAT}},
        {"wrap modes",
         [](TextureDesc& desc) {
             desc.sampler.wrap[0] = cpr::WRAP_CLAMP;
             desc.sampler.wrap[1] = cpr::WRAP_MIRROR;
             desc.sampler.wrap[2] = cpr::WRAP_MIRROR_ONCE;
         },
         GL_LINEAR, GL_LINEAR, {GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE_EXT}},
        {"a cube clamps",
         [](TextureDesc& desc) {
             desc.type = cpr::TEXTURE_CUBE;
             desc.sampler.wrap[1] = cpr::WRAP_MIRROR;
         },
         GL_LINEAR, GL_LINEAR, {GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE}},
    };
    for (const auto& test : cases) {
        // The case's change is applied first and the size set afterwards, so every case is 8 x 8.
        TextureDesc desc = describe<TextureDesc>(test.change);
        desc.width = desc.height = 8;
        Texture texture;
        ASSERT_TRUE(texture.create(desc, nullptr)) << test.name;
        // The mip filter reaches GL_TEXTURE_MIN_FILTER only when there is more than one level.
        // Point minify with point mip gives NEAREST_MIPMAP_NEAREST at 3 levels but plain NEAREST
        // at 1. A cube gets CLAMP_TO_EDGE on every axis whatever wrap asks for.
        EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), test.minify) << test.name;
        EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), test.magnify) << test.name;
        EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_S), test.wrap[0]) << test.name;
        EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_T), test.wrap[1]) << test.name;
        EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_R), test.wrap[2]) << test.name;
    }
}

TEST_F(TextureGL, LevelOfDetailAndAnisotropyReachGL)
{
    // Runs once more without the anisotropic filtering extension (see
    // CMakeLists.txt): then the parameter is left alone and GL raises nothing.
    TextureDesc desc = textureDesc(8, 8, cpr::PIXEL_FORMAT_BGRA8, 4);
    desc.sampler.lodBias = 0.5f;
    desc.sampler.lodMin = 1.0f;
    desc.sampler.lodMax = 2.5f;
    desc.sampler.anisotropy = 8;
    Texture texture;
    ASSERT_TRUE(texture.create(desc, nullptr));
    EXPECT_EQ(floatParameter(texture, GL_TEXTURE_LOD_BIAS), 0.5f);
    EXPECT_EQ(floatParameter(texture, GL_TEXTURE_MIN_LOD), 1.0f);
    EXPECT_EQ(floatParameter(texture, GL_TEXTURE_MAX_LOD), 2.5f);
    // Anisotropy is checked only when the context reports more than 1, matching the run without
    // the extension.
    if (cpr::Render::getContext()->maxAnisotropy > 1) {
        EXPECT_EQ(floatParameter(texture, GL_TEXTURE_MAX_ANISOTROPY_EXT), 8.0f);
    }
}

TEST_F(TextureGL, DepthComparisonIsOnOnlyWhenAsked)
{
    TextureDesc desc = textureDesc(8, 8, cpr::PIXEL_FORMAT_DEPTH24);
    desc.renderTarget = true;
    Texture texture;
    ASSERT_TRUE(texture.create(desc, nullptr));
    // Comparison starts off. Recreating with depthCompare on sets the compare mode and LEQUAL, and
    // createSampler alone can turn it off again.
    EXPECT_EQ(parameter(texture, GL_TEXTURE_COMPARE_MODE), GL_NONE);
    desc.sampler.depthCompare = true;
    ASSERT_TRUE(texture.create(desc, nullptr));
    EXPECT_EQ(parameter(texture, GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
    desc.sampler.depthCompare = false;
    ASSERT_TRUE(texture.createSampler(desc.sampler));
    EXPECT_EQ(parameter(texture, GL_TEXTURE_COMPARE_MODE), GL_NONE);
}

TEST_F(TextureGL, CreateSamplerReplacesAValidSamplerOfACreatedTexture)
{
    ErrorRecorder recorder;
    Texture texture;
    SamplerDesc point;
    point.minifyFilter = point.magnifyFilter = cpr::FILTER_POINT;
    // Before any create, createSampler fails with one message reported from createSampler.
    EXPECT_FALSE(texture.createSampler(point));
    EXPECT_EQ(recorder.messages(),
              Strings{"cannot create sampler, texture is not valid (call create() successfully first)"});
    EXPECT_EQ(recorder.reports()[0].function, "createSampler");
    // Emptying the recorder lets the later message check see only new reports.
    recorder.clear();

    ASSERT_TRUE(texture.create(textureDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8), nullptr));
    EXPECT_TRUE(texture.createSampler(point));
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texture.getDesc().sampler.magnifyFilter, cpr::FILTER_POINT);

    SamplerDesc invalid;
    invalid.wrap[2] = 7;
    // The invalid sampler fails with a validation message and then a summary. The stored
    // description, GL's filter from the point sampler and the texture's validity are all left as
    // they were.
    EXPECT_FALSE(texture.createSampler(invalid));
    EXPECT_EQ(recorder.messages(), (Strings{"invalid wrap mode for dimension 2", "invalid SamplerDesc"}));
    EXPECT_EQ(texture.getDesc().sampler.wrap[2], cpr::WRAP_REPEAT);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_TRUE(texture.valid(false));
}

TEST_F(TextureGL, ATextureNotCreatedSaysSo)
{
    ErrorRecorder recorder;
    Texture texture;
    // valid(false) fails without recording; only valid(true) reports.
    EXPECT_FALSE(texture.valid(false));
    EXPECT_TRUE(recorder.reports().empty());
    EXPECT_FALSE(texture.valid(true));
    EXPECT_EQ(recorder.messages(), Strings{"gl texture handle is invalid (texture not created)"});
    ASSERT_TRUE(texture.create(TextureDesc(), nullptr));
    EXPECT_TRUE(texture.valid(true));
    // Still one report: the successful create and the passing valid(true) add none.
    EXPECT_EQ(recorder.reports().size(), 1u);
}

TEST_F(TextureGL, CreationKeepsWhatWasBoundToTheTarget)
{
    GLuint bound[2] = {};
    glGenTextures(2, bound);
    // Other textures are bound to both targets first, so any creation that left a binding changed
    // would show.
    glBindTexture(GL_TEXTURE_2D, bound[0]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, bound[1]);
    TextureDesc cube = textureDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8, 3);
    cube.type = cpr::TEXTURE_CUBE;
    Texture flat, cubic;
    ASSERT_TRUE(flat.create(textureDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8, 3), nullptr));
    ASSERT_TRUE(cubic.create(cube, nullptr));
    // createSampler on the cube must also leave the cube binding as it was.
    ASSERT_TRUE(cubic.createSampler(SamplerDesc()));
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    EXPECT_EQ(GLuint(name), bound[0]);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &name);
    EXPECT_EQ(GLuint(name), bound[1]);
    // The test's own textures are unbound and deleted so later tests start with nothing bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDeleteTextures(2, bound);
}

TEST_F(TextureGL, ATextureGLRefusesIsAFailure)
{
    // With the size limit raised past GL's own, the description passes and
    // GL refuses the storage.
    corvane_test::ContextChange restore;
    // Raising the context's limit lets validation pass a width that GL itself refuses.
    cpr::Render::getContext()->maxTextureSize = 65535;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    // If GL's limit were not below 65535, limit + 1 would either not exceed it or not fit in
    // uint16_t.
    ASSERT_LT(limit, 65535);
    ErrorRecorder recorder;
    Texture texture;
    EXPECT_FALSE(texture.create(textureDesc(uint16_t(limit + 1), 1, cpr::PIXEL_FORMAT_R8), nullptr));
    // GL's error is recorded first, then the summary from the failed delegate creation, and the
    // texture ends up invalid.
    EXPECT_EQ(recorder.messages(), (Strings{"GL error 0x0501 while creating the texture", "delegate creation failed"}));
    EXPECT_FALSE(texture.valid(false));
}
