/*
 * Exercises the readers and writers that ImageLoader hands to the platform's PNG, JPEG and TIFF
 * codecs and to OpenEXR. Pictures are encoded in memory with the loader's own writers or the
 * fixture helpers. They are then decoded through each stream reader, or through readFile on
 * temporary files. The tests show that PNG, JPEG and TIFF are told apart by content rather than by
 * the reader called or the file's extension, and that these come back as BGRA8 while EXR comes
 * back as half floats. Undecodable input and unsupported pixel formats give null or empty output
 * with one log line each.
 */
#include <gtest/gtest.h>

#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageCodecFixtures.h"
#include "support/ImageFiles.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

#include <fstream>

#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfStdIO.h>

namespace vesk {
namespace {

using corvane_test::BGRA;
using corvane_test::makeBGRA;

// Alternates black and white by the parity of x + y, so neighbours differ and a 2 x 1 image holds
// one of each.
BGRA checker(uint32_t x, uint32_t y)
{
    return (x + y) % 2 ? BGRA{255, 255, 255, 255} : BGRA{0, 0, 0, 255};
}

// Returns the encoded bytes; an empty string means the writer failed, which the last test relies
// on.
std::string writePNG(const SmartReference<Image>& image)
{
    return corvane_test::writeToMemory([&](Stream& stream) { return ImageLoader::writeStreamPNG(image, stream); });
}

// quality is passed through unchanged; in the last test 0.1 gives a smaller file than 0.95.
std::string writeJPEG(const SmartReference<Image>& image, float quality)
{
    return corvane_test::writeToMemory(
        [&](Stream& stream) { return ImageLoader::writeStreamJPG(image, stream, quality); });
}

TEST(ImageLoaderPlatformCodecs, EachReaderDecodesEveryLibraryTypeWhateverItWasAskedFor)
{
    corvane_test::TIFFFixture tiff;
    // A TIFF whose samples are the three bytes "abc", with the fixture's other fields left at
    // their defaults.
    tiff.samples = "abc";
    const std::string files[] = {writePNG(makeBGRA(2, 1, checker)), writeJPEG(makeBGRA(2, 1, checker), 0.95f),
                                 corvane_test::encodeTIFF(tiff)};
    // Every reader is paired with every file, mismatches included, such as the PNG reader given
    // JPEG bytes, and each pairing must decode and report BGRA8.
    for (auto reader : {ImageLoader::readStreamPNG, ImageLoader::readStreamJPG, ImageLoader::readStreamTIF}) {
        for (const std::string& file : files) {
            const SmartReference<Image> image = corvane_test::readFromMemory(reader, file);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_BGRA8);
        }
    }
}

TEST(ImageLoaderPlatformCodecs, GarbageGivesNullAndALogLine)
{
    for (auto reader : {ImageLoader::readStreamPNG, ImageLoader::readStreamJPG, ImageLoader::readStreamTIF}) {
        corvane_test::LogRecorder log;
        // All three readers give this same single message.
        EXPECT_FALSE(corvane_test::readFromMemory(reader, "garbage bytes, not a picture"));
        EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot decode image (not PNG, JPEG or TIFF)"});
    }
    corvane_test::LogRecorder log;
    // Garbage given to the EXR reader must also log exactly one line, but its text is not checked.
    EXPECT_FALSE(corvane_test::readFromMemory(ImageLoader::readStreamEXR, "garbage bytes, not a picture"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ImageLoaderPlatformCodecs, GarbageNamedAsPNGIsLoggedAndGivesNull)
{
    const corvane_test::TempFolder folder;
    const std::string path = folder.file("garbage.png");
    // readFile sends the .png name to the platform codecs, which then fail on the content and log
    // the same message as the stream readers.
    std::ofstream(path, std::ios::binary) << "these bytes are no picture at all";
    corvane_test::LogRecorder log;
    EXPECT_FALSE(ImageLoader::readFile(path.c_str()));
    EXPECT_TRUE(log.contains("cannot decode image (not PNG, JPEG or TIFF)"));
}

TEST(ImageLoaderPlatformCodecs, FilesWrittenByTypeReadBackWhateverTheirName)
{
    const corvane_test::TempFolder folder;
    const SmartReference<Image> image = makeBGRA(8, 4, checker);
    const std::string png = folder.file("picture.png");
    const std::string jpeg = folder.file("picture.JPG");
    // writeFile picks PNG or JPEG by extension, and .JPG in upper case counts.
    ASSERT_TRUE(ImageLoader::writeFile(image, png.c_str()));
    ASSERT_TRUE(ImageLoader::writeFile(image, jpeg.c_str()));
    // A JPEG named .png, and a PNG named .tif.
    const std::string misnamedJPEG = folder.file("photo.png");
    const std::string misnamedPNG = folder.file("picture.tif");
    // Copying the bytes under the wrong extension leaves only the content to tell the type.
    std::ofstream(misnamedJPEG, std::ios::binary) << corvane_test::readFile(jpeg);
    std::ofstream(misnamedPNG, std::ios::binary) << corvane_test::readFile(png);
    for (const std::string& path : {png, jpeg, misnamedJPEG, misnamedPNG}) {
        const SmartReference<Image> back = ImageLoader::readFile(path.c_str());
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(back->desc.width, 8u) << path;
        EXPECT_EQ(back->desc.height, 4u) << path;
    }
    // Only the PNG copy is compared byte for byte, because PNG is lossless and JPEG is not; the
    // other files are checked by size alone.
    EXPECT_EQ(corvane_test::planeBytes(*ImageLoader::readFile(misnamedPNG.c_str())), corvane_test::planeBytes(*image));
}

TEST(ImageLoaderPlatformCodecs, EXRReaderGivesHalfFloats)
{
    // The inclusive window (0,0)-(2,1) is 3 pixels wide and 2 high: six pixels with a row step of
    // 3.
    const Imath::Box2i window(Imath::V2i(0, 0), Imath::V2i(2, 1));
    Imf::StdOSStream out;
    {
        Imf::RgbaOutputFile file(out, Imf::Header(window, window), Imf::WRITE_RGBA);
        const std::vector<Imf::Rgba> pixels(6, Imf::Rgba(1.0f, 0.5f, 0.25f, 1.0f));
        file.setFrameBuffer(pixels.data(), 1, 3);
        file.writePixels(2);
    }
    // The scope above has closed the file, so the stream holds a complete EXR.
    const SmartReference<Image> image = corvane_test::readFromMemory(ImageLoader::readStreamEXR, out.str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_RGBAF16);
    EXPECT_EQ(image->desc.width, 3u);
    EXPECT_EQ(image->desc.height, 2u);
}

TEST(ImageLoaderPlatformCodecs, WritersPassTheImageAndTheQuality)
{
    const SmartReference<Image> image = makeBGRA(32, 32, checker);
    const std::string png = writePNG(image);
    // PNG files begin with the byte 0x89 followed by "PNG", and JPEG files begin with FF D8 FF.
    EXPECT_EQ(png.compare(0, 4, "\x89PNG"), 0);
    const std::string low = writeJPEG(image, 0.1f);
    const std::string high = writeJPEG(image, 0.95f);
    EXPECT_EQ(low.compare(0, 3, "\xff\xd8\xff"), 0);
    // Lower quality must give fewer bytes, which shows the value reaches the encoder.
    EXPECT_LT(low.size(), high.size());
    corvane_test::LogRecorder log;
    // Single-channel R8 is refused by both writers, each giving empty output and one log line.
    EXPECT_TRUE(writePNG(Image::create(ImageDesc(1, 1, cpr::PIXEL_FORMAT_R8))).empty());
    EXPECT_TRUE(writeJPEG(Image::create(ImageDesc(1, 1, cpr::PIXEL_FORMAT_R8)), 0.95f).empty());
    EXPECT_EQ(log.lines().size(), 2u);
}

} // namespace
} // namespace vesk
