/*
 * GL tests for TextureResource: textures are built from in-memory images, from files in a
 * temporary project folder and from descriptor texts, and uploaded levels are read back with
 * glGetTexImage to compare with the CPU image planes. TextureResourceGL cleans the resource cache
 * after each test, so cached paths do not carry over into the next test. Before each test
 * TextureFileGL also points FileSystem at a project folder under a TempFolder and makes its tex
 * subfolder, and it resets the project directory afterwards. File tests cover caching by path,
 * eviction, descriptor round trips, the fallback from a relative to an absolute path, and reload
 * on a changed modification time.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/platform/services/FileSystem.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/Render.h"
#include "support/ErrorRecorder.h"
#include "support/FakePrograms.h"
#include "support/FakeResource.h"
#include "support/GLTest.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::Resource;
using vesk::SmartReference;
using vesk::TextureResource;
using Bytes = std::vector<uint8_t>;

namespace {

// B, G, R, A.
const uint8_t sRed[4] = {0, 0, 255, 255};
// The same blue in BGRA order; together with sRed it marks the two rows whose order flipping must
// swap.
const uint8_t sBlueBGRA[4] = {255, 0, 0, 255};

// A BGRA8 image whose every pixel of each plane has its own value, from the
// pixel's index and the plane's.
SmartReference<Image> patterned(const ImageDesc& desc)
{
    SmartReference<Image> image = Image::create(desc);
    // Covers faces times mip levels planes, using the image's own level count, which may be more
    // than the desc asked for.
    for (unsigned plane = 0; plane < unsigned(desc.faces) * image->desc.mipLevels; ++plane)
        for (uint64_t byte = 0; byte < image->planes[plane].size; ++byte)
            image->planes[plane].data[byte] = uint8_t(byte * 7 + plane * 50);
    return image;
}

Bytes imagePlaneBytes(const Image& image, unsigned level, unsigned face)
{
    // The plane is picked by level and face, and its bytes are copied so that later changes to the
    // image do not affect the result.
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
        // The cache is cleaned before the base teardown so textures cached by one test are not
        // found by the next.
        Resource::cleanCache(0, INT_MAX);
        GLTest::TearDown();
    }

    // A BGRA8 level (or cube face target) as GL holds it.
    static Bytes readLevel(const cpr::Texture& texture, GLenum target, uint32_t level)
    {
        const cpr::TextureDesc& desc = texture.getDesc();
        // Sizes the buffer from the texture's own desc at this level, at 4 bytes per BGRA8 pixel.
        Bytes bytes(size_t(cpr::TextureDesc::mipSize(desc.width, level)) *
                    cpr::TextureDesc::mipSize(desc.height, level) * cpr::TextureDesc::mipSize(desc.depth, level) * 4);
        // Binds on the texture's own target but reads through the given one, which for a cube is a
        // single face target, then unbinds.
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
        EXPECT_EQ(readLevel(texture->getTexture(), GL_TEXTURE_2D, level), imagePlaneBytes(*image, level, 0)) << level;
    // Not cached: it has no path.
    EXPECT_EQ(Resource::findKey(texture.get()), nullptr);
    EXPECT_EQ(texture->getPath(), "");
    EXPECT_EQ(texture->toStringDesc(), "nil");
}

TEST_F(TextureResourceGL, WithoutMipMakingOneLevelGoesUp)
{
    const SmartReference<Image> image = patterned(ImageDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8));
    // Flags 0 leaves the image at one level, and only that level is uploaded.
    const SmartReference<TextureResource> texture = TextureResource::create(cpr::TextureDesc(), image, 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(image->desc.mipLevels, 1);
    EXPECT_EQ(texture->getTexture().getDesc().mipLevels, 1);
}

TEST_F(TextureResourceGL, SixFacesMakeACubeTexture)
{
    // The last ImageDesc argument is the face count; six faces make a cube texture, and its 3
    // levels (4x4, 2x2, 1x1) follow the image's own levels.
    const SmartReference<Image> image = patterned(ImageDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8, 0, 6));
    const SmartReference<TextureResource> texture = TextureResource::create(cpr::TextureDesc(), image, 0);
    ASSERT_TRUE(texture);
    const cpr::TextureDesc& desc = texture->getTexture().getDesc();
    EXPECT_EQ(desc.type, cpr::TEXTURE_CUBE);
    EXPECT_EQ(desc.mipLevels, 3);
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < 3; ++level)
            EXPECT_EQ(readLevel(texture->getTexture(), GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level),
                      imagePlaneBytes(*image, level, face))
                << face << " " << level;
}

TEST_F(TextureResourceGL, ADeepImageMakesAVolumeTexture)
{
    ImageDesc volume(4, 2, cpr::PIXEL_FORMAT_BGRA8);
    // A depth above 1 on a one-face image makes a 3D texture.
    volume.depth = 3;
    const SmartReference<Image> image = patterned(volume);
    const SmartReference<TextureResource> texture = TextureResource::create(cpr::TextureDesc(), image, 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getTexture().getDesc().type, cpr::TEXTURE_3D);
    EXPECT_EQ(texture->getTexture().getDesc().depth, 3);
    EXPECT_EQ(readLevel(texture->getTexture(), GL_TEXTURE_3D, 0), imagePlaneBytes(*image, 0, 0));
}

TEST_F(TextureResourceGL, SRGBIsDroppedForAFormatWithoutIt)
{
    struct Case
    {
        uint8_t format;
        bool sRGB;
    };
    // sRGB is kept only where the context's format table has an sRGB variant; the ASSERT below
    // checks that table first, so each case's expectation matches the device.
    const Case cases[] = {{cpr::PIXEL_FORMAT_BGRA8, true}, {cpr::PIXEL_FORMAT_RGBAF16, false},
                          {cpr::PIXEL_FORMAT_RGBA16, false}};
    for (const Case& c : cases) {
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
    // Row 0 comes first in memory, so with FLAG_FLIP the first uploaded pixel must be the blue of
    // row 1 and the last one red, while the image's own bytes end as they began.
    fillRow(*image, 0, sRed);
    fillRow(*image, 1, sBlueBGRA);
    const Bytes before = imagePlaneBytes(*image, 0, 0);
    const SmartReference<TextureResource> texture =
        TextureResource::create(cpr::TextureDesc(), image, TextureResource::FLAG_FLIP);
    ASSERT_TRUE(texture);
    const Bytes uploaded = readLevel(texture->getTexture(), GL_TEXTURE_2D, 0);
    EXPECT_EQ(Bytes(uploaded.begin(), uploaded.begin() + 4), Bytes(sBlueBGRA, sBlueBGRA + 4));
    EXPECT_EQ(Bytes(uploaded.end() - 4, uploaded.end()), Bytes(sRed, sRed + 4));
    EXPECT_EQ(imagePlaneBytes(*image, 0, 0), before);
}

TEST_F(TextureResourceGL, WithoutAnImageOnlyStorageIsMade)
{
    cpr::TextureDesc desc;
    desc.width = 16;
    desc.height = 8;
    desc.mipLevels = 2;
    // With a null image only storage is allocated, using the desc's size and level count.
    const SmartReference<TextureResource> texture = TextureResource::create(desc, nullptr, 0);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->getTexture().valid(false));
    EXPECT_EQ(texture->getTexture().getDesc().width, 16);
    EXPECT_EQ(texture->getTexture().getDesc().mipLevels, 2);
}

TEST_F(TextureResourceGL, AnUploadTheDeviceRefusesGivesNull)
{
    cpr::TextureDesc desc;
    // Anisotropy 0 is refused for both an upload and a storage-only texture, and each gives null.
    desc.sampler.anisotropy = 0;
    corvane_test::ErrorRecorder errors;
    EXPECT_FALSE(TextureResource::create(desc, patterned(ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8)), 0));
    EXPECT_FALSE(TextureResource::create(desc, nullptr, 0));
    // Wider than a texture side can say.
    const SmartReference<Image> wide = Image::create(ImageDesc(70000, 1, cpr::PIXEL_FORMAT_BGRA8));
    EXPECT_FALSE(TextureResource::create(cpr::TextureDesc(), wide, 0));
    // At least one of these failures must have raised an error report.
    EXPECT_FALSE(errors.reports().empty());
}

namespace {

class TextureFileGL : public TextureResourceGL
{
protected:
    void SetUp() override
    {
        TextureResourceGL::SetUp();
        // Relative descriptor paths are resolved against this folder, which is set before each
        // test and reset to empty after it.
        vesk::FileSystem::setProjectDirectory(mProject.c_str());
        std::filesystem::create_directories(mProject + "/tex");
    }
    void TearDown() override
    {
        vesk::FileSystem::setProjectDirectory("");
        TextureResourceGL::TearDown();
    }

    // Writes a patterned TGA and returns its path.
    std::string writeImage(const std::string& path, uint32_t width, uint32_t height, uint8_t seed = 0)
    {
        SmartReference<Image> image = patterned(ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
        for (uint64_t byte = 0; byte < image->planes[0].size; ++byte)
            image->planes[0].data[byte] += seed;
        EXPECT_TRUE(vesk::ImageLoader::writeFile(image, path.c_str()));
        return path;
    }

    corvane_test::TempFolder mFolder;
    // Declared after mFolder so that the folder exists when this path is built, since members are
    // initialized in declaration order.
    const std::string mProject = mFolder.file("project");
};

// Sets a file's modification time, in seconds since 1970.
void setFileTime(const std::string& path, time_t seconds)
{
    // Access and modification times are both set to the given second with zero nanoseconds; flags
    // 0 follows symlinks.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

TEST_F(TextureFileGL, ATgaWithMipMakingReadsBackItsCpuMips)
{
    const std::string path = writeImage(mProject + "/tex/a.tga", 8, 8);
    const SmartReference<TextureResource> texture =
        TextureResource::create(path.c_str(), cpr::TextureDesc(), TextureResource::FLAG_MAKE_MIPS);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPath(), path);
    // A texture made from a path is cached under that path, so get returns the same object.
    EXPECT_EQ(Resource::get(path.c_str()), texture.get());
    const SmartReference<Image> expected = vesk::ImageLoader::readFile(path.c_str());
    // The expected chain is rebuilt on the CPU from the same file; 8x8 gives 4 levels, and level 1
    // (4x4) must match byte for byte.
    ASSERT_TRUE(vesk::ImageEditor::generateMipmaps(expected, false));
    EXPECT_EQ(texture->getTexture().getDesc().mipLevels, 4);
    EXPECT_EQ(readLevel(texture->getTexture(), GL_TEXTURE_2D, 1), imagePlaneBytes(*expected, 1, 0));
}

TEST_F(TextureFileGL, TheFirstCreationOfAPathDecides)
{
    const std::string path = writeImage(mProject + "/tex/a.tga", 4, 4);
    const SmartReference<TextureResource> first = TextureResource::create(path.c_str(), cpr::TextureDesc(), 0);
    ASSERT_TRUE(first);
    cpr::TextureDesc other;
    other.sampler.magnifyFilter = cpr::FILTER_POINT;
    const SmartReference<TextureResource> second =
        TextureResource::create(path.c_str(), other, TextureResource::FLAG_MAKE_MIPS);
    // The second call hits the cache and returns the first texture, so its own desc and flags are
    // ignored: still 1 level and linear magnification.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->getTexture().getDesc().mipLevels, 1);
    EXPECT_EQ(second->getTexture().getDesc().sampler.magnifyFilter, cpr::FILTER_LINEAR);
}

TEST_F(TextureFileGL, AnUnreadableFileGivesNullAndCachesNothing)
{
    const std::string path = mProject + "/tex/missing.tga";
    // A missing file and a file that is not an image both give null, and the missing one leaves no
    // cache entry.
    EXPECT_FALSE(TextureResource::create(path.c_str(), cpr::TextureDesc(), 0));
    EXPECT_EQ(Resource::get(path.c_str()), nullptr);
    corvane_test::writeWholeFile(mProject + "/tex/junk.tga", "not an image");
    EXPECT_FALSE(TextureResource::create((mProject + "/tex/junk.tga").c_str(), cpr::TextureDesc(), 0));
}

TEST_F(TextureFileGL, AnotherKindUnderThePathIsAMiss)
{
    // As a material named after a texture's path.
    const std::string path = writeImage(mProject + "/tex/a.tga", 4, 4);
    // A resource of another type already sits under the path; the texture is still made but not
    // cached there, so the test holds its only reference and get still returns the other resource.
    corvane_test::FakeResource* material = corvane_test::FakeResource::cached(path.c_str());
    const SmartReference<TextureResource> texture = TextureResource::create(path.c_str(), cpr::TextureDesc(), 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getReferenceCount(), 1);
    EXPECT_EQ(Resource::get(path.c_str()), material);
}

TEST_F(TextureFileGL, CleaningEvictsTexturesNothingHolds)
{
    const std::string unused = writeImage(mProject + "/tex/unused.tga", 2, 2);
    const std::string used = writeImage(mProject + "/tex/used.tga", 2, 2);
    ASSERT_TRUE(TextureResource::create(unused.c_str(), cpr::TextureDesc(), 0));
    const SmartReference<TextureResource> held = TextureResource::create(used.c_str(), cpr::TextureDesc(), 0);
    corvane_test::LogRecorder log;
    // Only the texture nothing holds is evicted and logged; the held one stays cached.
    Resource::cleanCache(0, 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Evicting unused resource:\n\t" + unused});
    EXPECT_EQ(Resource::get(unused.c_str()), nullptr);
    EXPECT_EQ(Resource::get(used.c_str()), held.get());
}

TEST_F(TextureFileGL, DescriptorTextsNameTextures)
{
    const std::string spaced = writeImage(mProject + "/tex/old wall.tga", 2, 2);
    corvane_test::LogRecorder log;
    // 'nil', empty and null texts give null without logging anything.
    EXPECT_FALSE(TextureResource::createFromDesc("nil", cpr::TextureDesc(), 0));
    EXPECT_FALSE(TextureResource::createFromDesc("", cpr::TextureDesc(), 0));
    EXPECT_FALSE(TextureResource::createFromDesc(nullptr, cpr::TextureDesc(), 0));
    EXPECT_TRUE(log.lines().empty());

    // A plain path, spaces and all, from the project folder.
    const SmartReference<TextureResource> plain =
        TextureResource::createFromDesc("tex/old wall.tga", cpr::TextureDesc(), 0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getPath(), spaced);
}

TEST_F(TextureFileGL, DescriptorValuesOverrideTheDefaults)
{
    writeImage(mProject + "/tex/a.tga", 4, 4);
    const SmartReference<TextureResource> texture = TextureResource::createFromDesc(
        "@Tex file \"tex/a.tga\" srgb 1 filter 0 mip 1 aniso 2 wrap 2 @EndTex", cpr::TextureDesc(), 0);
    ASSERT_TRUE(texture);
    const cpr::TextureDesc& desc = texture->getTexture().getDesc();
    // Traced: srgb 1 sets sRGB, filter 0 sets all three filters to point, mip 1 makes mips (4x4
    // gives 3 levels), aniso 2 carries over, and wrap 2 is mirror on the axes checked.
    EXPECT_TRUE(desc.sRGB);
    EXPECT_EQ(desc.sampler.minifyFilter, cpr::FILTER_POINT);
    EXPECT_EQ(desc.sampler.magnifyFilter, cpr::FILTER_POINT);
    EXPECT_EQ(desc.sampler.mipFilter, cpr::FILTER_POINT);
    EXPECT_EQ(desc.mipLevels, 3);
    EXPECT_EQ(desc.sampler.anisotropy, 2);
    EXPECT_EQ(desc.sampler.wrap[0], cpr::WRAP_MIRROR);
    EXPECT_EQ(desc.sampler.wrap[2], cpr::WRAP_MIRROR);
    // The descriptor is written back as the same text it was read from.
    EXPECT_EQ(texture->toStringDesc(), "@Tex file \"tex/a.tga\" srgb 1 filter 0 mip 1 aniso 2 wrap 2 @EndTex");

    // "mip 0" clears the caller's flag.
    Resource::cleanCache(0, INT_MAX);
    const SmartReference<TextureResource> single = TextureResource::createFromDesc(
        "@Tex file \"tex/a.tga\" mip 0 @EndTex", cpr::TextureDesc(), TextureResource::FLAG_MAKE_MIPS);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->getTexture().getDesc().mipLevels, 1);
    // mip 0 also clears FLAG_MAKE_MIPS from the stored flags.
    EXPECT_EQ(single->getFlags(), 0u);
}

TEST_F(TextureFileGL, DescriptorsRoundTripInsideAndOutsideTheProject)
{
    const std::string inside = writeImage(mProject + "/tex/a.tga", 2, 2);
    const std::string outside = writeImage(mFolder.file("shared.tga"), 2, 2);
    struct Case
    {
        std::string path;
        std::string text;
    };
    // A default desc writes srgb 0 filter 1 mip 0 aniso 1 wrap 1; the outside file is written
    // relative to the project as '../shared.tga', with fileFull added.
    const Case cases[] = {
        {inside, "@Tex file \"tex/a.tga\" srgb 0 filter 1 mip 0 aniso 1 wrap 1 @EndTex"},
        {outside, "@Tex file \"../shared.tga\" fileFull \"" + outside +
                      "\" srgb 0 filter 1 mip 0 aniso 1 wrap 1 @EndTex"},
    };
    for (const Case& c : cases) {
        const SmartReference<TextureResource> texture = TextureResource::create(c.path.c_str(), cpr::TextureDesc(), 0);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->toStringDesc(), c.text);
        // Parsing the written text finds the cached texture, so the same object comes back.
        EXPECT_EQ(TextureResource::createFromDesc(c.text.c_str(), cpr::TextureDesc(), 0), texture);
    }
}

TEST_F(TextureFileGL, AMissingRelativeFileFallsBackToTheAbsoluteOne)
{
    const std::string outside = writeImage(mFolder.file("shared.tga"), 2, 2);
    // The relative file does not exist, so the absolute fileFull is loaded; the same text without
    // fileFull gives null.
    const std::string text = "@Tex file \"../moved/shared.tga\" fileFull \"" + outside + "\" @EndTex";
    const SmartReference<TextureResource> texture =
        TextureResource::createFromDesc(text.c_str(), cpr::TextureDesc(), 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPath(), outside);
    EXPECT_FALSE(TextureResource::createFromDesc("@Tex file \"../moved/shared.tga\" @EndTex", cpr::TextureDesc(), 0));
}

TEST_F(TextureFileGL, MalformedDescriptorsGiveNull)
{
    writeImage(mProject + "/tex/a.tga", 2, 2);
    // A bad value and a missing @EndTex each log the format message and give null.
    for (const char* text : {"@Tex file \"tex/a.tga\" srgb true @EndTex", "@Tex file \"tex/a.tga\""}) {
        corvane_test::LogRecorder log;
        EXPECT_FALSE(TextureResource::createFromDesc(text, cpr::TextureDesc(), 0)) << text;
        EXPECT_TRUE(log.contains("Incorrectly formatted TextureResource descriptor string")) << text;
    }
}

TEST_F(TextureFileGL, PathsWithQuotesCannotBeWritten)
{
    // The texture itself loads; only writing its descriptor fails, giving 'nil' and a log line.
    const std::string path = writeImage(mProject + "/tex/say \"hi\".tga", 2, 2);
    const SmartReference<TextureResource> texture = TextureResource::create(path.c_str(), cpr::TextureDesc(), 0);
    ASSERT_TRUE(texture);
    corvane_test::LogRecorder log;
    EXPECT_EQ(texture->toStringDesc(), "nil");
    EXPECT_TRUE(log.contains("texture file paths with quotes are not allowed"));
}

TEST_F(TextureFileGL, AWatchedFileIsReloadedWhenItsTimeChanges)
{
    const std::string path = writeImage(mProject + "/tex/w.tga", 2, 2);
    // The time is set before creation because the watch flag records it; getFileTime reports
    // milliseconds, so 1000000 seconds reads as 1000000000.
    setFileTime(path, 1000000);
    const SmartReference<TextureResource> texture =
        TextureResource::create(path.c_str(), cpr::TextureDesc(), TextureResource::FLAG_WATCH_FILE);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getFileTime(), int64_t(1000000) * 1000);
    EXPECT_FALSE(texture->reloadIfModified());

    // New contents with a different width and seed, then a later time so the change is seen.
    writeImage(path, 4, 2, 9);
    setFileTime(path, 2000000);
    corvane_test::LogRecorder log;
    EXPECT_TRUE(texture->reloadIfModified());
    EXPECT_EQ(log.lines().front(), "modifications detected to texture '" + path + "'");
    EXPECT_EQ(texture->getFileTime(), int64_t(2000000) * 1000);
    EXPECT_EQ(texture->getTexture().getDesc().width, 4);
    EXPECT_EQ(readLevel(texture->getTexture(), GL_TEXTURE_2D, 0),
              imagePlaneBytes(*vesk::ImageLoader::readFile(path.c_str()), 0, 0));
    EXPECT_FALSE(texture->reloadIfModified());

    // A failed reload is not retried until the file changes again.
    corvane_test::writeWholeFile(path, "broken");
    setFileTime(path, 3000000);
    // The broken file fails to reload but its new time is still recorded, so the next check sees
    // no change and logs nothing.
    EXPECT_FALSE(texture->reloadIfModified());
    EXPECT_EQ(texture->getFileTime(), int64_t(3000000) * 1000);
    log.clear();
    EXPECT_FALSE(texture->reloadIfModified());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextureFileGL, AnUnwatchedFileIsNotChecked)
{
    const std::string path = writeImage(mProject + "/tex/u.tga", 2, 2);
    const SmartReference<TextureResource> texture = TextureResource::create(path.c_str(), cpr::TextureDesc(), 0);
    ASSERT_TRUE(texture);
    // Without FLAG_WATCH_FILE no time is recorded, so it stays 0 and later changes are not
    // checked.
    EXPECT_EQ(texture->getFileTime(), 0);
    setFileTime(path, 5000000);
    EXPECT_FALSE(texture->reloadIfModified());
    EXPECT_EQ(texture->getFileTime(), 0);
    // Nor is a texture without a file.
    const SmartReference<TextureResource> memory = TextureResource::create(
        cpr::TextureDesc(), patterned(ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8)), TextureResource::FLAG_WATCH_FILE);
    // A texture made from memory has no file, so neither call can reload it, even with the watch
    // flag.
    EXPECT_FALSE(memory->reloadIfModified());
    EXPECT_FALSE(memory->reload());
}

TEST_F(TextureFileGL, ReloadingFromAnotherPath)
{
    const std::string first = writeImage(mProject + "/tex/1.tga", 2, 2);
    const std::string second = writeImage(mProject + "/tex/2.tga", 4, 4, 3);
    const SmartReference<TextureResource> texture = TextureResource::create(first.c_str(), cpr::TextureDesc(), 0);
    ASSERT_TRUE(texture);
    // A failed reload from a missing path keeps the old path; a successful one switches to the new
    // path and its 4-pixel width.
    EXPECT_FALSE(texture->reload((mProject + "/tex/none.tga").c_str()));
    EXPECT_EQ(texture->getPath(), first);
    EXPECT_TRUE(texture->reload(second.c_str()));
    EXPECT_EQ(texture->getPath(), second);
    EXPECT_EQ(texture->getTexture().getDesc().width, 4);
}

TEST_F(TextureFileGL, ReloadAllReportsTexturesThatCannotBeRead)
{
    const std::string path = writeImage(mProject + "/tex/gone.tga", 2, 2);
    ASSERT_TRUE(TextureResource::create(path.c_str(), cpr::TextureDesc(), 0));
    // The file is removed after the texture is cached, so reloadAll for the texture type logs the
    // failure with its path.
    std::filesystem::remove(path);
    corvane_test::LogRecorder log;
    Resource::reloadAll(TextureResource::sType);
    EXPECT_TRUE(log.contains("Resource (" + path + ") failed to reload!"));
}
