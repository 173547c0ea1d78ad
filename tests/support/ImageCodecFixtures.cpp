/*
 * Builds and checks encoded images for the codec tests. Pixels are addressed from the top and
 * flipped onto images that keep their bottom row first. Writers run into a memory stream and
 * readers run over a copy of the bytes, and roundTrip joins the two, failing the test on any
 * change of size, format or source bytes. PNG and TIFF inputs that the project's own writers do
 * not make are encoded with libpng and libtiff directly.
 */
#include "support/ImageCodecFixtures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cstring>

#include "cpr/src/PixelFormat.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"
#include "support/TestStreams.h"

namespace corvane_test {

using vesk::Image;
using vesk::SmartReference;

namespace {

// Level 0's pixel at (x, y from the top); images keep their bottom row first.
uint8_t* pixelAddress(const Image& image, uint32_t x, uint32_t y)
{
    // y from the top becomes row height - 1 - y: in a 4-row image y = 0 is row 3. The const_cast
    // lets makeBGRA write through the same helper.
    return const_cast<uint8_t*>(pixelAt(image, x, image.planes[0].height - 1 - y, 0, 0));
}

void appendToString(png_structp png, png_bytep data, png_size_t length)
{
    // libpng's write callback: the io pointer is the string given to png_set_write_fn, so each
    // piece of output is appended to it.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The output already sits in memory, so there is nothing to flush.
void flushNothing(png_structp) {}

} // namespace

SmartReference<Image> makeBGRA(uint32_t width, uint32_t height, const PixelPattern& pattern)
{
    SmartReference<Image> image = Image::create(vesk::ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The pattern is called once per pixel, top row first, and its four bytes are copied
            // as B, G, R, A.
            const BGRA pixel = pattern(x, y);
            std::memcpy(pixelAddress(*image, x, y), pixel.data(), 4);
        }
    }
    return image;
}

BGRA pixelFromTop(const Image& image, uint32_t x, uint32_t y)
{
    BGRA pixel;
    std::memcpy(pixel.data(), pixelAddress(image, x, y), 4);
    return pixel;
}

std::string writeToMemory(const StreamWriter& write)
{
    LimitedWriteStream stream;
    return write(stream) ? contents(stream) : std::string();
}

SmartReference<Image> decodeExpectingImage(CodecReader read, const std::string& bytes)
{
    std::string failure;
    SmartReference<Image> image = readFromMemory(read, bytes, failure);
    // EXPECT rather than ASSERT: the test goes on and the caller gets the null image to check.
    EXPECT_TRUE(image) << failure;
    return image;
}

SmartReference<Image> roundTrip(const Image& image, const StreamWriter& write, CodecReader read)
{
    // A copy of the source bytes taken before writing and compared afterwards shows whether the
    // writer changed the image it was given.
    const std::string before = planeBytes(image, 0, 0);
    const std::string bytes = writeToMemory(write);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(planeBytes(image, 0, 0), before);
    SmartReference<Image> back = decodeExpectingImage(read, bytes);
    // Only size and format are compared here; the pixel values are left to the caller.
    const bool same = back && back->desc.width == image.desc.width && back->desc.height == image.desc.height &&
                      back->desc.format == image.desc.format;
    EXPECT_TRUE(same);
    return same ? back : SmartReference<Image>();
}

std::string encodePNGWithFormat(uint32_t width, uint32_t height, uint32_t pngFormat, const std::string& pixels)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = pngFormat;
    png_alloc_size_t size = 0;
    // First pass with no buffer: libpng reports the bytes it needs in size. A row stride of 0 lets
    // it derive rows from width and format.
    png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&png, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
    // The second pass sets size to the bytes actually written, which trims the string to the file.
    bytes.resize(size);
    return bytes;
}

std::string encodePNG16(uint32_t width, uint32_t height, const std::string& samples)
{
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendToString, flushNothing);
    // Only the header chunk is set before png_write_info, so the file carries no colour-space
    // chunk.
    png_set_IHDR(png, info, width, height, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(samples.data() + size_t(y) * width * 6));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string encodeTIFF(const TIFFFixture& fixture)
{
    // libtiff writes to a path, so the TIFF goes through a temporary folder and is read back
    // before the folder leaves scope.
    const TempFolder folder;
    const std::string path = folder.file("fixture.tif");
    // The w plus b or l picks the file's byte order.
    TIFF* tiff = TIFFOpen(path.c_str(), fixture.bigEndian ? "wb" : "wl");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, fixture.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, fixture.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, fixture.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, fixture.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, fixture.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, fixture.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    // The extra-samples tag is set only for a non-negative extraSample, naming one extra channel.
    if (fixture.extraSample >= 0) {
        const uint16_t extra = uint16_t(fixture.extraSample);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // Bytes per row: for example, 2 pixels of four 16-bit samples give 16.
    const size_t rowBytes = size_t(fixture.width) * fixture.samplesPerPixel * fixture.bitsPerSample / 8;
    for (uint32_t y = 0; y < fixture.height; ++y) {
        std::string row = fixture.samples.substr(y * rowBytes, rowBytes);
        TIFFWriteScanline(tiff, &row[0], y, 0);
    }
    // Closing writes out the rest of the file before it is read back.
    TIFFClose(tiff);
    return readFile(path);
}

} // namespace corvane_test
