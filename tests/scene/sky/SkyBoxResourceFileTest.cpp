// Sky files: what they keep, how a damaged one reads, and how one is saved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/image/ImageSampler.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "scene/sky/SkyFixtures.h"
#include "support/FakePrograms.h"
#include "support/ImageFiles.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "support/TestStreams.h"

namespace corvane_test {

namespace {

using vesk::Image;
using vesk::SkyBoxResource;
using vesk::SmartReference;

// A small sky with a separate background: a 4 x 4 reflection cube and a
// 2 x 2 background cube of other colours.
SmartReference<SkyBoxResource> makeSmallSky()
{
    SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    // The first cube is the reflection and the second the background. The background's green of
    // 2.0 lies past the 0 to 1 range, and a later test reads exactly 2.0 back after a write and a
    // reread.
    sky->setImages(makeCube(4, directionColor), makeCube(2, [](const float*, float* rgba) {
                       rgba[0] = 0.25f;
                       rgba[1] = 2.0f;
                       rgba[2] = 0.0f;
                       rgba[3] = 1.0f;
                   }));
    // Fills both light encodings from the images just set, so the written file carries light that
    // the round trip can compare.
    sky->computeSphereEncodings();
    // mBrightness differs from a new sky's 1.0, so the value read back must have come from the
    // file. The background gets a second, different value so the two can't be swapped unnoticed.
    sky->mBrightness = 1.5f;
    sky->mBackgroundBrightness = 0.25f;
    return sky;
}

// An empty fixture that gives the file tests a suite of their own while keeping the GL device a
// sky needs.
class SkyFileGL : public SkyGLTest
{
};

TEST_F(SkyFileGL, ASkyReadsBackAsItWasWritten)
{
    const SmartReference<SkyBoxResource> sky = makeSmallSky();
    const SmartReference<SkyBoxResource> read = readSky(writeSky(*sky));
    EXPECT_EQ(read->mBrightness, 1.5f);
    EXPECT_EQ(read->mBackgroundBrightness, 0.25f);
    // Compared byte for byte, so the light read back must equal the written light exactly, not
    // just within float tolerance.
    EXPECT_EQ(std::memcmp(read->mSphereEncoding.mCoefficients, sky->mSphereEncoding.mCoefficients,
                          sizeof(sky->mSphereEncoding.mCoefficients)),
              0);
    // The diffuse encoding is checked on one coefficient only, and within float tolerance.
    EXPECT_FLOAT_EQ(read->mDiffuseEncoding.mCoefficients[3][0], sky->mDiffuseEncoding.mCoefficients[3][0]);
    EXPECT_TRUE(read->mReflectionImage && sky->mReflectionImage &&
                samePixels(*read->mReflectionImage, *sky->mReflectionImage));
    EXPECT_TRUE(read->mBackgroundImage && sky->mBackgroundImage &&
                samePixels(*read->mBackgroundImage, *sky->mBackgroundImage));
    // Here the background differs from the reflection, so reading must build it a texture of its
    // own. A reflection-sized single cube shares one texture instead.
    EXPECT_TRUE(read->mBackgroundTexture);
    EXPECT_NE(read->mBackgroundTexture, read->mReflectionTexture);
}

TEST_F(SkyFileGL, SkiesOpenedByPathAreShared)
{
    const TempFolder folder;
    const std::string path = folder.file("small.cvsky");
    ASSERT_TRUE(makeSmallSky()->write(path.c_str()));
    LogRecorder log;
    const SmartReference<SkyBoxResource> first = SkyBoxResource::create(path.c_str());
    ASSERT_TRUE(first);
    EXPECT_TRUE(log.contains("opening sky " + path + "..."));
    // A second create of the same path returns the very same object rather than a new read of the
    // file.
    EXPECT_EQ(SkyBoxResource::create(path.c_str()), first);
    // Taking the sky out of the shared set must succeed for an entry that create put there.
    EXPECT_TRUE(vesk::Resource::remove(first.get()));

    log.clear();
    const std::string missing = folder.file("missing.cvsky");
    EXPECT_FALSE(SkyBoxResource::create(missing.c_str()));
    EXPECT_TRUE(log.contains("cannot open sky " + missing));
}

TEST_F(SkyFileGL, AFileThatIsNoWholeSkyOpensNoSky)
{
    const std::string good = writeSky(*makeSmallSky());
    // Offsets of the reflection and background block labels in the written bytes. The damaged
    // cases cut or overwrite the bytes relative to these offsets.
    const size_t reflection = good.find("ReflImg");
    const size_t background = good.find("BackImg");
    ASSERT_NE(reflection, std::string::npos);
    ASSERT_NE(background, std::string::npos);
    // A block header's size field follows its label and field count.
    const auto claimingMore = [&good](size_t header) {
        std::string bytes = good;
        const uint32_t huge = 0x7fffffff;
        std::memcpy(&bytes[header + 12], &huge, 4);
        return bytes;
    };
    std::string badMagic = good;
    // Only the first DDS magic after the reflection label changes. The block's sizes stay whole,
    // but its content is no longer an image.
    badMagic.replace(good.find("DDS ", reflection), 4, "XDS ");
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    // A single-face 4 x 4 image set as the reflection, with no background, writes a well-formed
    // file whose image is not a cube.
    SmartReference<SkyBoxResource> flat = new SkyBoxResource();
    flat->setImages(makeFlat(4, 4, cpr::PIXEL_FORMAT_RGBAF16, grey), nullptr);

    // Each case is a whole file's contents. Cuts at 100 bytes, at 200 bytes past the reflection
    // label and at 5 bytes short of the end reach each block in turn. claimingMore overwrites one
    // block's size: the block at the file's start, the reflection or the background.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "these bytes were never a sky, whatever their name says"},
        {"cut in the light block", good.substr(0, 100)},
        {"cut in the reflection", good.substr(0, reflection + 200)},
        {"cut in the background", good.substr(0, good.size() - 5)},
        {"light block claiming more than the file", claimingMore(0)},
        {"reflection claiming more than the file", claimingMore(reflection)},
        {"background claiming more than the file", claimingMore(background)},
        {"reflection that is no image", badMagic},
        {"reflection that is no cube", writeSky(*flat)},
    };
    const TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.file(std::string(c.name) + ".cvsky");
        writeWholeFile(path, c.bytes);
        LogRecorder log;
        EXPECT_FALSE(SkyBoxResource::create(path.c_str())) << c.name;
        EXPECT_TRUE(log.contains("cannot open sky " + path)) << c.name;
        // A failed open must leave nothing under its path, so a later open tries the file again
        // instead of finding a half-read sky.
        EXPECT_EQ(vesk::Resource::get(path.c_str()), nullptr) << c.name << ": nothing is cached";
    }
}

TEST_F(SkyFileGL, ALightThatIsNoNumberRefusesTheSkyAndABrightnessKeepsItsDefault)
{
    const SmartReference<SkyBoxResource> written = makeSmallSky();
    const std::string good = writeSky(*written);
    const SmartReference<SkyBoxResource> fresh = new SkyBoxResource();
    const vesk::Serializer::FieldLabel block = label("CVSky");
    const float kInf = std::numeric_limits<float>::infinity();
    // member names the brightness being spoiled and other the one left as written, with otherValue
    // its value from makeSmallSky. A null member marks the light field.
    const struct
    {
        const char* field;
        // Null for the light: its sky is refused.
        float SkyBoxResource::*member;
        // The other brightness, read as written.
        float SkyBoxResource::*other;
        float otherValue;
    } cases[] = {
        {"bright", &SkyBoxResource::mBrightness, &SkyBoxResource::mBackgroundBrightness, 0.25f},
        {"bgbright", &SkyBoxResource::mBackgroundBrightness, &SkyBoxResource::mBrightness, 1.5f},
        {"sphere", nullptr, nullptr, 0.0f},
    };
    const TempFolder folder;
    for (const auto& c : cases) {
        for (const float bad : {std::nanf(""), kInf, -kInf}) {
            std::string bytes;
            if (c.member) {
                bytes = withField(good, block, label(c.field), &bad, sizeof(bad));
            } else {
                // The light case copies the written encoding and spoils a single coefficient, so
                // that entry alone causes the refusal.
                vesk::SphereEncoding light = written->mSphereEncoding;
                light.mCoefficients[4][1] = bad;
                bytes = withField(good, block, label(c.field), light.mCoefficients, sizeof(light.mCoefficients));
            }
            const std::string path = folder.file(std::string(c.field) + std::to_string(bad) + ".cvsky");
            writeWholeFile(path, bytes);
            LogRecorder log;
            const SmartReference<SkyBoxResource> sky = SkyBoxResource::create(path.c_str());
            EXPECT_TRUE(log.contains("ignoring field '" + std::string(c.field) + "' of block 'CVSky' in " + path +
                                     ": not a finite number"))
                << c.field << " " << bad;
            // A bad brightness still opens the sky. A bad light opens nothing and logs the 'cannot
            // open sky' message.
            EXPECT_EQ(bool(sky), c.member != nullptr) << c.field << " " << bad;
            EXPECT_EQ(log.contains("cannot open sky " + path), c.member == nullptr) << c.field << " " << bad;
            if (sky) {
                // The ignored brightness keeps a new sky's default, while the other brightness
                // keeps its written value, 0.25 or 1.5.
                EXPECT_EQ((*sky).*c.member, (*fresh).*c.member) << c.field << " " << bad;
                EXPECT_EQ((*sky).*c.other, c.otherValue) << c.field << " " << bad;
                vesk::Resource::remove(sky.get());
            }
            // Because it starts at 0, the check fails only if the preview read stores a non-finite
            // brightness, even for a file whose sky is refused.
            float previewBrightness = 0;
            vesk::SkyBoxResource::readReflectionImage(path.c_str(), previewBrightness);
            EXPECT_TRUE(std::isfinite(previewBrightness)) << c.field << " " << bad;
            // Inline in a scene, a sky is never refused: its light keeps a
            // new sky's, which is finite.
            const SmartReference<SkyBoxResource> inlined = readSky(bytes);
            // The diffuse encoding is checked at the same index the light case spoiled.
            EXPECT_TRUE(std::isfinite(inlined->mDiffuseEncoding.mCoefficients[4][1])) << c.field << " " << bad;
        }
    }
}

TEST_F(SkyFileGL, AnyCutOfASkyFileReadsWithoutHarm)
{
    const std::string bytes = writeSky(*makeSmallSky());
    // A step of 7 from 0 covers the empty stream and cuts inside every block without trying each
    // length. The whole file is never read here.
    for (size_t length = 0; length < bytes.size(); length += 7) {
        const SmartReference<SkyBoxResource> sky = readSky(bytes.substr(0, length));
        ASSERT_TRUE(sky) << length;
        // A cut may drop the reflection, but any reflection that is kept must still have all six
        // faces.
        if (sky->mReflectionImage) {
            EXPECT_EQ(sky->mReflectionImage->desc.faces, 6) << length;
        }
    }
}

TEST_F(SkyFileGL, AnImageThatClaimsTooMuchLeavesTheNextBlockReadable)
{
    std::string bytes = writeSky(*makeSmallSky());
    // The reflection's DDS header says 64 x 64: its reader must stop at its
    // own block, and the background after it must still be found.
    const size_t dds = bytes.find("DDS ", bytes.find("ReflImg"));
    ASSERT_NE(dds, std::string::npos);
    const uint32_t large = 64;
    // In the DDS layout the height sits at byte 12 and the width at byte 16, after the magic, the
    // header size and the flags. Both become 64 while the data stays that of a 4 x 4 cube.
    std::memcpy(&bytes[dds + 12], &large, 4);
    std::memcpy(&bytes[dds + 16], &large, 4);
    const SmartReference<SkyBoxResource> sky = readSky(bytes);
    ASSERT_TRUE(sky->mBackgroundImage);
    EXPECT_EQ(sky->mBackgroundImage->desc.width, 2u);
    float rgba[4];
    vesk::ImageSampler(sky->mBackgroundImage, false, 0, 3).read(1, 1, rgba);
    // Exactly 2.0 green shows that the background's pixels came through, not just its header.
    EXPECT_EQ(rgba[1], 2.0f);
}

TEST_F(SkyFileGL, AFlatImageInASkyFileIsDropped)
{
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    SmartReference<SkyBoxResource> flat = new SkyBoxResource();
    flat->setImages(makeFlat(4, 4, cpr::PIXEL_FORMAT_RGBAF16, grey), nullptr);
    const std::string bytes = writeSky(*flat);
    LogRecorder log;
    const SmartReference<SkyBoxResource> sky = readSky(bytes);
    EXPECT_FALSE(sky->mReflectionImage);
    EXPECT_FALSE(sky->mBackgroundTexture);
    EXPECT_TRUE(log.contains("sky image is not a cube map"));
}

TEST_F(SkyFileGL, AFailedSaveKeepsTheOldFile)
{
    SmartReference<SkyBoxResource> sky = makeSmallSky();
    // A full disk: the result says so.
    LimitedWriteStream full(300);
    vesk::Serializer out(full);
    EXPECT_FALSE(sky->write(out));

    const TempFolder folder;
    const std::string path = folder.file("sky.cvsky");
    ASSERT_TRUE(sky->write(path.c_str()));
    EXPECT_EQ(readWholeFile(path), writeSky(*sky));
    EXPECT_FALSE(sky->write(folder.file("no folder/sky.cvsky").c_str()));
    // A background that cannot be stored fails the save half way through.
    const std::string saved = readWholeFile(path);
    sky->mBackgroundImage = Image::create(vesk::ImageDesc(2, 2, cpr::PIXEL_FORMAT_DEPTH24, 1, 6));
    EXPECT_FALSE(sky->write(path.c_str()));
    // The failed save leaves the old file's bytes as they were.
    EXPECT_EQ(readWholeFile(path), saved);
    // A single entry, the saved sky, shows that neither failed save left another file in the
    // folder.
    EXPECT_EQ(folder.entries().size(), 1u);
}

} // namespace

} // namespace corvane_test
