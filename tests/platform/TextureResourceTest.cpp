/*
 * Tests TextureResource::create against a live GL context. The image's faces and depth decide
 * between a 2D, cube or volume texture. On request it makes the mip chain inside the image and
 * uploads every level. It drops sRGB where the context's format table lacks it, and can upload
 * rows flipped without changing the image. A desc alone gives bare storage, and a refused upload
 * returns null with an error report. Each upload is checked by reading the level back as BGRA
 * bytes.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <climits>
#include <cstring>
#include <vector>

#include "corvane/platform/Image.h"
#include "corvane/platform/TextureResource.h"
#include "cpr/src/Render.h"
#include "support/ErrorRecorder.h"
#include "support/GLTest.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::Resource;
using vesk::SmartReference;
using vesk::TextureResource;
using Bytes = std::vector<uint8_t>;

namespace {

// B, G, R, A.
const uint8_t sRed[4] = {0, 0, 255, 255};
const uint8_t sBlue[4] = {255, 0, 0, 255};

// A BGRA8 image whose every pixel of each plane has its own value, from the
// pixel's index and the plane's.
SmartReference<Image> patterned(const ImageDesc& desc)
{
    // Runs over faces times mip levels planes, taking the level count from the made image. Values
    // wrap at 256: plane 1 starts 50, 57, 64.
    SmartReference<Image> image = Image::create(desc);
    for (unsigned plane = 0; plane < unsigned(desc.faces) * image->desc.mipLevels; ++plane)
        for (uint64_t byte = 0; byte < image->planes[plane].size; ++byte)
            image->planes[plane].data[byte] = uint8_t(byte * 7 + plane * 50);
    return image;
}

Bytes planeBytes(const Image& image, unsigned level, unsigned face)
{
    const Image::Plane* plane = image.getPlane(level, face);
    return Bytes(plane->data, plane->data + plane->size);
}

void fillRow(Image& image, uint32_t row, const uint8_t color[4])
{
    for (uint32_t x = 0; x < image.desc.width; ++x)
        std::memcpy(image.planes[0].data + (uint64_t(row) * image.desc.width + x) * 4, color, 4);
}

class TextureResourceGL : public corvane_test::GLTest
{
protected:
    void TearDown() override
    {
        // Empties the resource cache first, while GLTest's context is still up.
        Resource::cleanCache(0, INT_MAX);
        GLTest::TearDown();
    }

    // A BGRA8 level (or cube face target) as GL holds it.
    static Bytes readLevel(const cpr::Texture& texture, GLenum target, uint32_t level)
    {
        const cpr::TextureDesc& desc = texture.getDesc();
        // Sizes the buffer as that level's width times height times depth, at 4 bytes each. The
        // texture is unbound afterwards so nothing stays bound for the test's later GL calls.
        Bytes bytes(size_t(cpr::TextureDesc::mipSize(desc.width, level)) *
                    cpr::TextureDesc::mipSize(desc.height, level) * cpr::TextureDesc::mipSize(desc.depth, level) * 4);
        glBindTexture(texture.getDelegate().getTarget(), texture.getDelegate().getName());
        glGetTexImage(target, GLint(level), GL_BGRA, GL_UNSIGNED_BYTE, bytes.data());
        glBindTexture(texture.getDelegate().getTarget(), 0);
        return bytes;
    }
};

} // namespace

TEST_F(TextureResourceGL, MipMakingUploadsTheCpuChain)
{
    const SmartReference<Image> image = patterned(ImageDesc(8, 4, cpr::PIXEL_FORMAT_BGRA8));
    const SmartReference<TextureResource> texture =
        TextureResource::create(cpr::TextureDesc(), image, TextureResource::FLAG_MAKE_MIPS);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getType(), TextureResource::sType);
    EXPECT_EQ(texture->getFlags(), uint32_t(TextureResource::FLAG_MAKE_MIPS));
    // The chain was made in the image itself.
    ASSERT_EQ(image->desc.mipLevels, 4);
    const cpr::TextureDesc& desc = texture->getTexture().getDesc();
    EXPECT_EQ(desc.type, cpr::TEXTURE_2D);
    EXPECT_EQ(desc.width, 8);
    EXPECT_EQ(desc.height, 4);
    EXPECT_EQ(desc.mipLevels, 4);
    for (uint32_t level = 0; level < 4; ++level)
        EXPECT_EQ(readLevel(texture->getTexture(), GL_TEXTURE_2D, level), planeBytes(*image, level, 0)) << level;
    // Not cached: it has no path.
    EXPECT_EQ(Resource::findKey(texture.get()), nullptr);
    EXPECT_EQ(texture->getPath(), "");
    EXPECT_EQ(texture->toStringDesc(), "nil");
}

TEST_F(TextureResourceGL, WithoutMipMakingOneLevelGoesUp)
{
    const SmartReference<Image> image = patterned(ImageDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8));
    const SmartReference<TextureResource> texture = TextureResource::create(cpr::TextureDesc(), image, 0);
    ASSERT_TRUE(texture);
    // Without FLAG_MAKE_MIPS neither the image nor the texture gains levels.
    EXPECT_EQ(image->desc.mipLevels, 1);
    EXPECT_EQ(texture->getTexture().getDesc().mipLevels, 1);
}

TEST_F(TextureResourceGL, SixFacesMakeACubeTexture)
{
    const SmartReference<Image> image = patterned(ImageDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8, 0, 6));
    const SmartReference<TextureResource> texture = TextureResource::create(cpr::TextureDesc(), image, 0);
    ASSERT_TRUE(texture);
    const cpr::TextureDesc& desc = texture->getTexture().getDesc();
    EXPECT_EQ(desc.type, cpr::TEXTURE_CUBE);
    // 4 by 4 faces give three levels (4, 2, 1). Each face's target is
    // GL_TEXTURE_CUBE_MAP_POSITIVE_X plus its index, since GL's six face targets are consecutive.
    EXPECT_EQ(desc.mipLevels, 3);
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < 3; ++level)
            EXPECT_EQ(readLevel(texture->getTexture(), GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level),
                      planeBytes(*image, level, face))
                << face << " " << level;
}

TEST_F(TextureResourceGL, ADeepImageMakesAVolumeTexture)
{
    ImageDesc volume(4, 2, cpr::PIXEL_FORMAT_BGRA8);
    // A depth of 3 with one face is what gives a TEXTURE_3D here.
    volume.depth = 3;
    const SmartReference<Image> image = patterned(volume);
    const SmartReference<TextureResource> texture = TextureResource::create(cpr::TextureDesc(), image, 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getTexture().getDesc().type, cpr::TEXTURE_3D);
    EXPECT_EQ(texture->getTexture().getDesc().depth, 3);
    EXPECT_EQ(readLevel(texture->getTexture(), GL_TEXTURE_3D, 0), planeBytes(*image, 0, 0));
}

TEST_F(TextureResourceGL, SRGBIsDroppedForAFormatWithoutIt)
{
    struct Case
    {
        uint8_t format;
        bool sRGB;
    };
    const Case cases[] = {{cpr::PIXEL_FORMAT_BGRA8, true}, {cpr::PIXEL_FORMAT_RGBAF16, false},
                          {cpr::PIXEL_FORMAT_RGBA16, false}};
    for (const Case& c : cases) {
        // Checks the context's format table first, so a driver that differs stops the case instead
        // of letting it pass. Every case then asks for sRGB, which is kept only where the table
        // has it; the format itself never changes.
        ASSERT_EQ(bool(cpr::Render::getContext()->formats[c.format].sRGB), c.sRGB);
        cpr::TextureDesc desc;
        desc.sRGB = true;
        const SmartReference<TextureResource> texture =
            TextureResource::create(desc, Image::create(ImageDesc(2, 2, c.format)), 0);
        ASSERT_TRUE(texture) << int(c.format);
        EXPECT_EQ(bool(texture->getTexture().getDesc().sRGB), c.sRGB) << int(c.format);
        EXPECT_EQ(texture->getTexture().getDesc().format, c.format);
    }
}

TEST_F(TextureResourceGL, FlippingUploadsUpsideDownAndTurnsTheImageBack)
{
    // Bottom row red, top row blue.
    const SmartReference<Image> image = Image::create(ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8));
    fillRow(*image, 0, sRed);
    fillRow(*image, 1, sBlue);
    const Bytes before = planeBytes(*image, 0, 0);
    const SmartReference<TextureResource> texture =
        TextureResource::create(cpr::TextureDesc(), image, TextureResource::FLAG_FLIP);
    ASSERT_TRUE(texture);
    const Bytes uploaded = readLevel(texture->getTexture(), GL_TEXTURE_2D, 0);
    EXPECT_EQ(Bytes(uploaded.begin(), uploaded.begin() + 4), Bytes(sBlue, sBlue + 4));
    EXPECT_EQ(Bytes(uploaded.end() - 4, uploaded.end()), Bytes(sRed, sRed + 4));
    // Row 0 is red and row 1 blue. Read back, the first pixel is blue and the last red, and the
    // image still equals the bytes taken before create, so the flip is not left behind in it.
    EXPECT_EQ(planeBytes(*image, 0, 0), before);
}

TEST_F(TextureResourceGL, WithoutAnImageOnlyStorageIsMade)
{
    cpr::TextureDesc desc;
    desc.width = 16;
    desc.height = 8;
    desc.mipLevels = 2;
    // With no image, the desc alone sets the size and level count: here 16 by 8 with two levels.
    const SmartReference<TextureResource> texture = TextureResource::create(desc, nullptr, 0);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->getTexture().valid(false));
    EXPECT_EQ(texture->getTexture().getDesc().width, 16);
    EXPECT_EQ(texture->getTexture().getDesc().mipLevels, 2);
}

TEST_F(TextureResourceGL, AnUploadTheDeviceRefusesGivesNull)
{
    cpr::TextureDesc desc;
    // Anisotropy 0 is refused with or without an image. The 70000-wide image fails with a default
    // desc. ErrorRecorder gathers the reports, so the last check sees at least one.
    desc.sampler.anisotropy = 0;
    corvane_test::ErrorRecorder errors;
    EXPECT_FALSE(TextureResource::create(desc, patterned(ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8)), 0));
    EXPECT_FALSE(TextureResource::create(desc, nullptr, 0));
    // Wider than a texture side can say.
    const SmartReference<Image> wide = Image::create(ImageDesc(70000, 1, cpr::PIXEL_FORMAT_BGRA8));
    EXPECT_FALSE(TextureResource::create(cpr::TextureDesc(), wide, 0));
    EXPECT_FALSE(errors.reports().empty());
}
