/*
 * Checks JPEGCodec by writing images into memory and decoding them back, and by decoding files
 * made directly with libjpeg. Fidelity is measured with psnr over the colour bytes. The tests
 * cover quality against size, row order, conversion of four-channel CMYK and YCCK files, decoding
 * a truncated file, the library's failure text for bad input, and a write that runs out of stream
 * space. The corvane_test helpers supply memory streams, the BGRA image maker and top-down pixel
 * access.
 */
#include "corvane/platform/image/JPEGCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "cpr/src/PixelFormat.h"
#include "support/ImageCodecFixtures.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using corvane_test::BGRA;
using corvane_test::makeBGRA;
using corvane_test::pixelFromTop;

std::string jpegBytes(const Image& image, float quality)
{
    return corvane_test::writeToMemory([&](Stream& stream) { return JPEGCodec::write(image, stream, quality); });
}

SmartReference<Image> decodeJPEG(const std::string& bytes, std::string& failure)
{
    // This overload hands back the library's failure text when decoding gives no image.
    return corvane_test::readFromMemory(JPEGCodec::read, bytes, failure);
}

SmartReference<Image> decodeJPEG(const std::string& bytes)
{
    return corvane_test::decodeExpectingImage(JPEGCodec::read, bytes);
}

// Gentle gradients, what photographs are mostly made of.
BGRA smooth(uint32_t x, uint32_t y)
{
    // Channels change by at most 2 per texel and stay within a byte for 64 texels: 40 + 63 * 2 =
    // 166.
    return {uint8_t(40 + x * 2), uint8_t(60 + y * 2), uint8_t(100 + (x + y) / 2), 255};
}

double psnr(const Image& a, const Image& b)
{
    double squares = 0.0;
    const uint64_t pixels = uint64_t(a.desc.width) * a.desc.height;
    for (uint64_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            // Bytes 0 to 2 of each 4-byte pixel are compared and alpha is skipped. Both images
            // must have 4-byte pixels and be at least the size of a.
            const double d = double(a.planes[0].data[i * 4 + c]) - b.planes[0].data[i * 4 + c];
            squares += d * d;
        }
    }
    // Peak signal-to-noise ratio in decibels, computed from the mean squared error; identical
    // images divide by zero and give infinity.
    return 10.0 * std::log10(255.0 * 255.0 / (squares / double(pixels * 3)));
}

// A 1 x 1 JPEG of four-channel samples as libjpeg writes them: in the
// given colour space, with or without the Adobe marker.
std::string encodeFourChannels(const uint8_t samples[4], J_COLOR_SPACE space, bool adobe)
{
    jpeg_compress_struct info = {};
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 1;
    info.image_height = 1;
    info.input_components = 4;
    // The four input components are read as CMYK, and jpeg_set_colorspace then picks whether the
    // file stores them as CMYK or YCCK.
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, space);
    info.write_Adobe_marker = adobe;
    // Quality 100 keeps the stored samples close enough that the decoded colour can be checked to
    // within 3.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    JSAMPROW row = const_cast<JSAMPROW>(samples);
    jpeg_write_scanlines(&info, &row, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const std::string bytes(reinterpret_cast<const char*>(buffer), size);
    // The buffer from jpeg_mem_dest belongs to the caller and comes from malloc. It outlives
    // jpeg_destroy_compress and is released here after copying.
    std::free(buffer);
    return bytes;
}

TEST(JPEGCodec, RoundTripOfASmoothPictureKeepsAtLeast40dB)
{
    const SmartReference<Image> image = makeBGRA(64, 48, smooth);
    const SmartReference<Image> back = corvane_test::roundTrip(
        *image, [&](Stream& stream) { return JPEGCodec::write(*image, stream, 0.95f); }, JPEGCodec::read);
    ASSERT_TRUE(back);
    // JPEG stores no alpha, so the decoder must return opaque pixels.
    EXPECT_GE(psnr(*image, *back), 40.0);
    EXPECT_EQ(pixelFromTop(*back, 10, 10)[3], 255);
}

TEST(JPEGCodec, QualityChoosesBetweenSizeAndFidelity)
{
    const SmartReference<Image> image = makeBGRA(64, 48, [](uint32_t x, uint32_t y) {
        // A busy pattern makes the quality setting visibly change both file size and error.
        return BGRA{uint8_t(x * 37 ^ y * 11), uint8_t(x * y), uint8_t(x * 5 + y * 3), 255};
    });
    const std::string low = jpegBytes(*image, 0.2f);
    const std::string high = jpegBytes(*image, 0.95f);
    EXPECT_LT(low.size(), high.size());
    EXPECT_LT(psnr(*image, *decodeJPEG(low)), psnr(*image, *decodeJPEG(high)));
}

TEST(JPEGCodec, TopOfThePictureIsTheLastRow)
{
    const SmartReference<Image> image =
        makeBGRA(16, 16, [](uint32_t, uint32_t y) { return y < 8 ? BGRA{255, 255, 255, 255} : BGRA{0, 0, 0, 255}; });
    const SmartReference<Image> back = decodeJPEG(jpegBytes(*image, 0.95f));
    ASSERT_TRUE(back);
    // Offset (15 * 16 + 4) * 4 is pixel 4 of plane row 15, and 4 * 4 is pixel 4 of row 0. The half
    // made with y < 8 must come out in the plane's last rows, and the margins of 15 allow for
    // lossy error.
    EXPECT_GT(back->planes[0].data[(15 * 16 + 4) * 4], 240);
    EXPECT_LT(back->planes[0].data[4 * 4], 15);
}

TEST(JPEGCodec, FourChannelFilesAreConvertedFromCMYK)
{
    // Full magenta and yellow ink, no cyan or black: red. Adobe's files hold
    // every channel inverted.
    const uint8_t ink[4] = {0, 255, 255, 0};
    const uint8_t inverted[4] = {255, 0, 0, 255};
    // Inverted, this is no coloured ink and black at 127, a mid grey near 128.
    const uint8_t halfBlackInverted[4] = {255, 255, 255, 128};
    struct Case
    {
        const uint8_t* samples;
        J_COLOR_SPACE space;
        bool adobe;
        BGRA read;
    };
    const Case cases[] = {
        {inverted, JCS_CMYK, true, {0, 0, 255, 255}},
        {inverted, JCS_YCCK, true, {0, 0, 255, 255}},
        {ink, JCS_CMYK, false, {0, 0, 255, 255}},
        {halfBlackInverted, JCS_CMYK, true, {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        const SmartReference<Image> image = decodeJPEG(encodeFourChannels(c.samples, c.space, c.adobe));
        ASSERT_TRUE(image);
        const BGRA pixel = pixelFromTop(*image, 0, 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(pixel[k], c.read[k], 3) << "channel " << k << " space " << c.space << " adobe " << c.adobe;
    }
}

TEST(JPEGCodec, ShortFileIsReadAsFarAsItGoes)
{
    const std::string bytes = jpegBytes(*makeBGRA(64, 64, smooth), 0.95f);
    // A pixel near the top must decode the same from the first three quarters of the file as from
    // the whole file.
    const SmartReference<Image> image = decodeJPEG(bytes.substr(0, bytes.size() * 3 / 4));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.width, 64u);
    EXPECT_EQ(pixelFromTop(*image, 2, 2)[2], pixelFromTop(*decodeJPEG(bytes), 2, 2)[2]);
}

TEST(JPEGCodec, UndecodableDataGivesNullAndTheLibrarysReason)
{
    const std::string good = jpegBytes(*makeBGRA(8, 8, smooth), 0.95f);
    struct Case
    {
        std::string bytes;
        const char* failure;
    };
    // Each failure text must equal the library's message exactly; the first 20 bytes of a valid
    // file stop before any image data.
    const Case cases[] = {
        {"", "Empty input file"},
        {"\xff\xd8\xff not a JPEG after all", "Unsupported marker type 0x20"},
        {good.substr(0, 20), "JPEG datastream contains no image"},
    };
    for (const Case& c : cases) {
        std::string failure;
        EXPECT_FALSE(decodeJPEG(c.bytes, failure)) << c.bytes.size() << " bytes";
        EXPECT_EQ(failure, c.failure) << c.bytes.size() << " bytes";
    }
}

TEST(JPEGCodec, WriteFailsWhenTheStreamFillsUp)
{
    const SmartReference<Image> image = makeBGRA(64, 64, smooth);
    // The stream takes only 100 bytes, too few for this 64 x 64 picture, so write must report
    // failure.
    corvane_test::LimitedWriteStream stream(100);
    EXPECT_FALSE(JPEGCodec::write(*image, stream, 0.95f));
}

} // namespace
} // namespace vesk
