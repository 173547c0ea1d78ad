/*
 * Checks the limits enforced by image creation and by every image reader: the largest side, the
 * total pixel memory, and a byte limit that can be lowered at run time. Size cases go straight to
 * ImageLimits::allows. ImageLimits::create is checked for logging the caller's message word for
 * word when it refuses, and for logging nothing when it accepts. The last test builds PNG, JPEG,
 * TIFF and EXR files in memory next to the shared fixtures and reads each one twice: first under
 * the default limit, then under an 8-byte limit held by LoweredLimit. LoweredLimit must put the
 * default back before the next file or test runs.
 */
#include "corvane/platform/image/ImageLimits.h"

#include <gtest/gtest.h>

#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfStdIO.h>

#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageCodecFixtures.h"
#include "support/ImageFiles.h"
#include "support/LogRecorder.h"

namespace vesk {
namespace {

TEST(ImageLimits, SidesAndPixelMemory)
{
    // Each case pairs a description with whether allows must accept it.
    struct Case
    {
        ImageDesc desc;
        bool allowed;
    };
    // Sides up to 32768 pass and 32769 fails in width, height or depth, and an all-zero size
    // passes. RGBAF32 takes 16 bytes a pixel, so 16384 x 16384 is 16384*16384*16 = 2^32 bytes,
    // exactly 4 GiB, and it is still allowed, which makes the limit inclusive. A mip chain adds
    // about a third, and six BGRA8 faces make 6 GiB, so both are over. 4096 x 4096 RGBAF16 with
    // its chain is about 171 MiB a face and about 1 GiB as a cube. BC1, at half a byte a pixel,
    // keeps 32768 x 32768 at 512 MiB before its chain.
    const Case cases[] = {
        {ImageDesc(32768, 32768, cpr::PIXEL_FORMAT_BGRA8), true},
        {ImageDesc(32769, 1, cpr::PIXEL_FORMAT_BGRA8), false},
        {ImageDesc(1, 32769, cpr::PIXEL_FORMAT_R8), false},
        {ImageDesc(1, 1, cpr::PIXEL_FORMAT_R8, 1, 1, 32769), false},
        {ImageDesc(0, 0, cpr::PIXEL_FORMAT_R8, 1, 1, 0), true},
        // 4 GiB exactly, and the same with its chain or as a cube, beyond.
        {ImageDesc(16384, 16384, cpr::PIXEL_FORMAT_RGBAF32), true},
        {ImageDesc(16384, 16384, cpr::PIXEL_FORMAT_RGBAF32, 0), false},
        {ImageDesc(16384, 16384, cpr::PIXEL_FORMAT_BGRA8, 1, 6), false},
        {ImageDesc(8192, 8192, cpr::PIXEL_FORMAT_RGBAF32, 0, 6), false},
        {ImageDesc(4096, 4096, cpr::PIXEL_FORMAT_RGBAF16, 0, 6), true},
        {ImageDesc(32768, 32768, cpr::PIXEL_FORMAT_BC1, 0), true},
        {ImageDesc(32768, 32768, cpr::PIXEL_FORMAT_RGBAF32, 1, 65535, 32768), false},
        {ImageDesc(1, 1, cpr::PIXEL_FORMAT_COUNT), false},
    };
    // Every field is printed on failure so the failing case can be told apart; the
    // PIXEL_FORMAT_COUNT case must be refused like any other out-of-range description.
    for (const Case& c : cases)
        EXPECT_EQ(ImageLimits::allows(c.desc), c.allowed)
            << c.desc.width << " x " << c.desc.height << " x " << c.desc.depth << " format " << int(c.desc.format)
            << " levels " << int(c.desc.mipLevels) << " faces " << c.desc.faces;
}

} // namespace
} // namespace vesk

namespace vesk {
namespace {

TEST(ImageLimits, CreateLogsTheReadersRefusal)
{
    // The recorder captures log lines for as long as it lives; a refused create must return null
    // and log exactly the text it was handed, here an arbitrary string.
    corvane_test::LogRecorder log;
    EXPECT_FALSE(ImageLimits::create(ImageDesc(40000, 1, cpr::PIXEL_FORMAT_R8), "no such file here"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"no such file here"});
    log.clear();
    // Within the limits, create returns a usable image and logs nothing, so the message is only
    // used on refusal.
    const SmartReference<Image> image = ImageLimits::create(ImageDesc(3, 2, cpr::PIXEL_FORMAT_R8), "unused");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.width, 3u);
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace vesk

namespace vesk {
namespace {

// Puts the default limit back however the test ends.
class LoweredLimit
{
public:
    // The limit belongs to ImageLimits as a whole, so it stays lowered until this object is
    // destroyed.
    explicit LoweredLimit(uint64_t bytes) { ImageLimits::setMaxBytes(bytes); }
    ~LoweredLimit() { ImageLimits::setMaxBytes(ImageLimits::sDefaultMaxBytes); }
    // Copying is deleted so that each guard restores the limit exactly once.
    LoweredLimit(const LoweredLimit&) = delete;
    LoweredLimit& operator=(const LoweredLimit&) = delete;
};

// Encodes a width x height EXR of one constant colour into memory, for use as reader input.
std::string exrScanLines(int width, int height)
{
    // The data window is inclusive, hence width - 1 and height - 1.
    const Imath::Box2i window(Imath::V2i(0, 0), Imath::V2i(width - 1, height - 1));
    Imf::StdOSStream out;
    {
        // The output file lives in its own block so that it is destroyed, which finishes the file,
        // before out.str() is read.
        Imf::RgbaOutputFile file(out, Imf::Header(window, window), Imf::WRITE_RGBA);
        const std::vector<Imf::Rgba> pixels(size_t(width) * size_t(height), Imf::Rgba(0.5f, 0.25f, 1.0f, 1.0f));
        // A pixel step of 1 and a row step of width describe a tightly packed buffer.
        file.setFrameBuffer(pixels.data(), 1, size_t(width));
        file.writePixels(height);
    }
    return out.str();
}

// A limit set at run time (as the fuzz targets set theirs) reaches every
// reader, those of the libraries too: each reads its file under the default
// and refuses it once the limit is below the picture.
TEST(ImageLimits, ALimitSetAtRunTimeReachesEveryReader)
{
    // The shared fixtures are joined by the four formats built below, so the loop covers both the
    // built-in readers and the library ones.
    std::vector<corvane_test::ImageFixture> files = corvane_test::imageFixtures();
    const SmartReference<Image> picture = corvane_test::patternImage(ImageDesc(16, 16, cpr::PIXEL_FORMAT_BGRA8));
    std::string png, jpeg;
    ASSERT_TRUE(corvane_test::writeImageBytes(ImageLoader::writeStreamPNG, picture, png));
    ASSERT_TRUE(corvane_test::writeImageBytes(
        [](const SmartReference<Image>& image, Stream& stream) { return ImageLoader::writeStreamJPG(image, stream, 0.9f); },
        picture, jpeg));
    // A 16 x 16 TIFF with three samples per pixel, 768 bytes of one value.
    corvane_test::TIFFFixture tiff;
    tiff.width = tiff.height = 16;
    tiff.samples = std::string(16 * 16 * 3, '\x40');
    files.push_back({"png", "png", ImageLoader::readStreamPNG, png});
    files.push_back({"jpeg", "jpg", ImageLoader::readStreamJPG, jpeg});
    files.push_back({"tiff", "tif", ImageLoader::readStreamTIF, corvane_test::encodeTIFF(tiff)});
    files.push_back({"exr", "exr", ImageLoader::readStreamEXR, exrScanLines(16, 16)});
    for (const corvane_test::ImageFixture& file : files) {
        // The first read, under the default limit, proves the file itself decodes, so the later
        // refusal can only come from the limit.
        EXPECT_TRUE(corvane_test::readImageBytes(file.reader, file.bytes)) << file.name;
        // The recorder is declared before the guard, so the guard is destroyed first and the limit
        // is back to the default at the end of each iteration.
        corvane_test::LogRecorder log;
        // 8 bytes is far below a 16 x 16 picture, which needs 1024 bytes even as BGRA8.
        const LoweredLimit lowered(8);
        EXPECT_FALSE(corvane_test::readImageBytes(file.reader, file.bytes)) << file.name;
        // The refusal must be logged, not just returned.
        EXPECT_FALSE(log.lines().empty()) << file.name;
    }
}

} // namespace
} // namespace vesk
