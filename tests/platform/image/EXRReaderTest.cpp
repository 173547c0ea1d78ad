/*
 * Tests EXRReader::read through the helper that reads from memory. Files written by OpenEXR as
 * scanlines in both line orders and as tiles, over a data window away from the origin, must come
 * back as half-float RGBA images the size of the window, whose row 0 holds the window's largest y.
 * Truncated, foreign or patched inputs must give null without throwing and log a line starting
 * with a fixed text that names the stream. Read through ImageLoader from disk, that text names the
 * file's path.
 */
#include "corvane/platform/image/EXRReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfStdIO.h>
#include <OpenEXR/ImfTiledRgbaFile.h>

#include "corvane/platform/core/HalfFloat.h"
#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ImageCodecFixtures.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

// Corners inclusive: x 10 to 19 and y 20 to 24, so 10 x 5 pixels, none of them at the origin.
const Imath::Box2i sOffsetWindow(Imath::V2i(10, 20), Imath::V2i(19, 24));

// Every pixel holds its own coordinates: red x, green y.
std::vector<Imf::Rgba> coordinatePixels(const Imath::Box2i& window)
{
    // Rows from the window's minimum y, each from its minimum x; the small integer coordinates are
    // exact as halves.
    std::vector<Imf::Rgba> pixels;
    for (int y = window.min.y; y <= window.max.y; ++y)
        for (int x = window.min.x; x <= window.max.x; ++x)
            pixels.emplace_back(float(x), float(y), 0.5f, 1.0f);
    return pixels;
}

std::string writeScanLines(const Imath::Box2i& window, Imf::LineOrder order)
{
    Imf::StdOSStream out;
    {
        // Display and data windows are the same offset box; only the line order differs between
        // callers.
        const Imf::Header header(window, window, 1.0f, Imath::V2f(0, 0), 1.0f, order);
        Imf::RgbaOutputFile file(out, header, Imf::WRITE_RGBA);
        const std::vector<Imf::Rgba> pixels = coordinatePixels(window);
        // ComputeBasePointer shifts the base so that pixel (min.x, min.y) lands on element 0; the
        // row stride is max - min + 1 = 10 pixels.
        file.setFrameBuffer(Imf::ComputeBasePointer(pixels.data(), window), 1, window.size().x + 1);
        // A count of lines: 24 - 20 + 1 = 5.
        file.writePixels(window.size().y + 1);
    }
    return out.str();
}

std::string writeTiles(const Imath::Box2i& window, Imf::LineOrder order)
{
    Imf::StdOSStream out;
    {
        const Imf::Header header(window, window, 1.0f, Imath::V2f(0, 0), 1.0f, order);
        // Tiles of 4 x 2 pixels at a single level: the 10 x 5 window takes 3 x 3 tiles, the last
        // column and row of tiles partly empty.
        Imf::TiledRgbaOutputFile file(out, header, Imf::WRITE_RGBA, 4, 2, Imf::ONE_LEVEL);
        const std::vector<Imf::Rgba> pixels = coordinatePixels(window);
        file.setFrameBuffer(Imf::ComputeBasePointer(pixels.data(), window), 1, window.size().x + 1);
        // Tile indices are inclusive, so this writes every tile.
        file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
    }
    return out.str();
}

SmartReference<Image> readEXR(const std::string& bytes)
{
    return corvane_test::readFromMemory(EXRReader::read, bytes);
}

float channel(const Image& image, uint32_t x, uint32_t row, int c)
{
    uint16_t half;
    // One plane of four half channels, 8 bytes a pixel: for row 1, x 3, channel 1 of a 10-wide
    // image the offset is ((1 * 10 + 3) * 4 + 1) * 2 = 106.
    std::memcpy(&half, image.planes[0].data + ((uint64_t(row) * image.desc.width + x) * 4 + c) * 2, 2);
    return HalfFloat::fromHalf(half);
}

// The log line of a failed read, or "" when there was none.
std::string failureLine(const corvane_test::LogRecorder& log)
{
    // The reader names a memory stream vesk_exr; a failure line ends with the bracketed reason.
    const std::string start = "cannot read EXR image vesk_exr (";
    for (const std::string& line : log.lines())
        if (line.compare(0, start.size(), start) == 0 && line.back() == ')')
            return line;
    return "";
}

TEST(EXRReader, DataWindowIsTheImageWithItsTopLineLastInEveryLineOrder)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"increasing y", writeScanLines(sOffsetWindow, Imf::INCREASING_Y)},
        {"decreasing y", writeScanLines(sOffsetWindow, Imf::DECREASING_Y)},
        {"tiles in random y", writeTiles(sOffsetWindow, Imf::RANDOM_Y)},
    };
    for (const Case& c : cases) {
        const SmartReference<Image> image = readEXR(c.bytes);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->desc.width, 10u) << c.name;
        EXPECT_EQ(image->desc.height, 5u) << c.name;
        EXPECT_EQ(image->desc.format, cpr::PIXEL_FORMAT_RGBAF16) << c.name;
        for (uint32_t row = 0; row < 5; ++row) {
            EXPECT_EQ(channel(*image, 3, row, 0), 13.0f) << c.name;
            EXPECT_EQ(channel(*image, 3, row, 1), float(24 - row)) << c.name << " row " << row;
        }
        // Blue and alpha are the constants every pixel was written with.
        EXPECT_EQ(channel(*image, 0, 0, 2), 0.5f);
        EXPECT_EQ(channel(*image, 0, 0, 3), 1.0f);
    }
}

TEST(EXRReader, BrokenFilesAreLoggedAndGiveNullWithoutThrowing)
{
    const std::string good = writeScanLines(sOffsetWindow, Imf::INCREASING_Y);
    // The data window's largest x, patched far past the size limit.
    std::string huge = good;
    const std::string attribute("dataWindow\0box2i\0", 17);
    // dataWindow is a box2i: after name and type come the four-byte size, then min x and min y, so
    // max x starts 4 + 8 bytes past the type.
    const size_t maxX = huge.find(attribute) + attribute.size() + 4 + 8;
    const int32_t wide = 10 + 40000;
    std::memcpy(&huge[maxX], &wide, 4);
    // An attribute that claims 2 GiB, which the library would reserve.
    const std::string claiming = good.substr(0, 8) + std::string("huge\0blob\0\xff\xff\xff\x7f", 14) + good.substr(8);
    // Empty, foreign text, the opening plus two bytes, half the file, all but its last byte, and
    // the two patched files.
    const std::string inputs[] = {
        "", "not an EXR file at all", good.substr(0, 10), good.substr(0, good.size() / 2),
        good.substr(0, good.size() - 1), huge, claiming,
    };
    for (const std::string& input : inputs) {
        corvane_test::LogRecorder log;
        SmartReference<Image> image;
        // Assigned inside EXPECT_NO_THROW so that an exception escaping read fails only this
        // input.
        EXPECT_NO_THROW(image = readEXR(input)) << input.size() << " bytes";
        EXPECT_FALSE(image) << input.size() << " bytes";
        EXPECT_NE(failureLine(log), "") << input.size() << " bytes";
    }
}

TEST(EXRReader, TheFailureNamesTheFile)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("broken.exr");
    const std::string good = writeScanLines(sOffsetWindow, Imf::INCREASING_Y);
    // A good file cut in half and saved under an .exr name, so the load reaches the EXR reader and
    // fails partway.
    std::ofstream(path, std::ios::binary) << good.substr(0, good.size() / 2);
    corvane_test::LogRecorder log;
    EXPECT_FALSE(ImageLoader::readFile(path.c_str()));
    // The path takes the place of the memory stream's name in the failure text.
    const std::string start = "cannot read EXR image " + path + " (";
    bool named = false;
    for (const std::string& line : log.lines())
        named = named || line.compare(0, start.size(), start) == 0;
    EXPECT_TRUE(named);
}

} // namespace
} // namespace vesk
