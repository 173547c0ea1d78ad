/*
 * Runs the imgconv tool as a child process and checks it through the image loader: each test
 * builds or saves an input picture in a scratch folder, runs the tool on it, and reads the output
 * back to compare its shape, pixel format or bytes. The --info mode prints one line of shape and
 * format that the tests compare whole. Exit statuses separate the outcomes: 0 for success, 1 when
 * a file cannot be read or written, and 2 for bad arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "support/ChildProcess.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

using corvane_test::ChildProcess;
using corvane_test::TempFolder;

const std::string sImgconv = std::string(CORVANE_TOOLS_DIR) + "/imgconv";

// The tool's path goes first, so callers pass only its arguments; the tool's exit status is
// returned.
int runTool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {sImgconv};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return ChildProcess::run(all);
}

// Only the first line the tool prints is kept; a nonzero exit is recorded as a failure for that
// path, but the line is still returned for comparison.
std::string info(const std::string& path)
{
    ChildProcess child({sImgconv, "--info", path});
    const std::string line = child.readLine();
    EXPECT_EQ(child.wait(), 0) << path;
    return line;
}

// The path is returned even when writing fails, so the caller's next step goes on and the failure
// shows in the recorded expectation.
std::string save(const TempFolder& folder, const char* name, const SmartReference<Image>& image)
{
    const std::string path = folder.file(name);
    EXPECT_TRUE(ImageLoader::writeFile(image, path.c_str())) << name;
    return path;
}

// Fills a 2 by 2 image by copying one pixel's bytes over plane 0 again and again, so bytes must be
// the format's pixel size: 8 for RGBA16, four 16-bit channels, which makes 32 bytes and four
// copies.
SmartReference<Image> oneColour(uint8_t format, const void* pixel, uint32_t bytes)
{
    SmartReference<Image> image = Image::create(ImageDesc(2, 2, format));
    for (uint64_t at = 0; at < image->planes[0].size; at += bytes)
        std::memcpy(image->planes[0].data + at, pixel, bytes);
    return image;
}

TEST(imgconv, InfoPrintsTheShape)
{
    TempFolder folder;
    const std::string cube =
        save(folder, "cube.dds", corvane_test::patternImage(ImageDesc(8, 8, cpr::PIXEL_FORMAT_BC1, 0, 6)));
    EXPECT_EQ(info(cube), "8 8 PIXEL_FORMAT_BC1 4 6");
    const std::string picture =
        save(folder, "picture.tga", corvane_test::patternImage(ImageDesc(3, 2, cpr::PIXEL_FORMAT_BGRA8)));
    EXPECT_EQ(info(picture), "3 2 PIXEL_FORMAT_BGRA8 1 1");
}

TEST(imgconv, EveryReadableTypeToEveryWritableType)
{
    TempFolder folder;
    // Each fixture's raw bytes are written to a file of its own extension, then read back, so the
    // source's pixel format comes from the loader and not from the fixture.
    for (const corvane_test::ImageFixture& fixture : corvane_test::imageFixtures()) {
        const std::string in = folder.file(std::string(fixture.name) + "." + fixture.extension);
        std::ofstream(in, std::ios::binary) << fixture.bytes;
        const SmartReference<Image> source = ImageLoader::readFile(in.c_str());
        ASSERT_TRUE(source) << fixture.name;
        const bool blocks = cpr::isCompressedFormat(cpr::PixelFormat(source->desc.format));
        for (const char* type : {"tga", "pfm", "psd", "dds"}) {
            const std::string out = folder.file(std::string(fixture.name) + "-out." + type);
            // Block-compressed pixels go only where they are kept as they are.
            const bool convertible = !blocks || std::strcmp(type, "dds") == 0;
            // A block-compressed source written to tga, pfm or psd must end with status 1, and no
            // output is read back for it.
            ASSERT_EQ(runTool({in, out}), convertible ? 0 : 1) << fixture.name << " to " << type;
            if (!convertible)
                continue;
            const SmartReference<Image> result = ImageLoader::readFile(out.c_str());
            ASSERT_TRUE(result) << fixture.name << " to " << type;
            EXPECT_EQ(result->desc.width, source->desc.width) << fixture.name << " to " << type;
            EXPECT_EQ(result->desc.height, source->desc.height) << fixture.name << " to " << type;
        }
    }
}

TEST(imgconv, PixelFormatsChosenForEachType)
{
    TempFolder folder;
    const uint16_t wide[4] = {0x1234, 0x5678, 0x9abc, 0xffff};
    const std::string in16 = save(folder, "wide.dds", oneColour(cpr::PIXEL_FORMAT_RGBA16, wide, 8));
    const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const std::string inFloat = save(folder, "half.pfm", oneColour(cpr::PIXEL_FORMAT_RGBAF32, half, 16));
    struct Case
    {
        std::string in;
        const char* out;
        const char* info;
    };
    // Each row pairs an input with an output type and the --info line expected for it. A 16-bit
    // source keeps RGBA16 in psd and dds, while a float source becomes BGRA8 in psd. Both become
    // BGRA8 in tga.
    const Case cases[] = {
        {in16, "wide.psd", "2 2 PIXEL_FORMAT_RGBA16 1 1"},
        {in16, "wide.tga", "2 2 PIXEL_FORMAT_BGRA8 1 1"},
        {in16, "wide.pfm", "2 2 PIXEL_FORMAT_RGBAF32 1 1"},
        {in16, "copy.dds", "2 2 PIXEL_FORMAT_RGBA16 1 1"},
        {inFloat, "half.psd", "2 2 PIXEL_FORMAT_BGRA8 1 1"},
        {inFloat, "half.dds", "2 2 PIXEL_FORMAT_RGBAF32 1 1"},
    };
    for (const Case& c : cases) {
        const std::string out = folder.file(c.out);
        ASSERT_EQ(runTool({c.in, out}), 0) << c.out;
        EXPECT_EQ(info(out), c.info) << c.out;
    }
}

TEST(imgconv, PremultipliedPicturesAreWrittenWithStraightAlpha)
{
    // A PNG stores straight alpha; its reader premultiplies.
    TempFolder folder;
    // An alpha of 128 is about half, so premultiplying visibly changes the colour bytes and
    // straight output can be told from premultiplied output.
    const uint8_t bgra[4] = {40, 120, 200, 128};
    const std::string in = save(folder, "half.png", oneColour(cpr::PIXEL_FORMAT_BGRA8, bgra, 4));
    const SmartReference<Image> premultiplied = ImageLoader::readFile(in.c_str());
    ASSERT_TRUE(premultiplied);
    for (const char* name : {"out.tga", "out.png"}) {
        const std::string out = folder.file(name);
        ASSERT_EQ(runTool({in, out}), 0) << name;
        const SmartReference<Image> result = ImageLoader::readFile(out.c_str());
        ASSERT_TRUE(result) << name;
        // TGA reads straight, PNG premultiplied again, as the source did.
        const bool straight = std::strcmp(name, "out.tga") == 0;
        // A TGA result must match the straight bytes that were saved. A PNG result is compared
        // with the loader's own premultiplied reading of the source, within one step.
        const uint8_t* expected = straight ? bgra : premultiplied->planes[0].data;
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(result->planes[0].data[c], expected[c], 1) << name << " channel " << c;
    }
}

TEST(imgconv, FloatPixelsAreEncodedAsSRGBBytes)
{
    TempFolder folder;
    const float half[4] = {0.5f, 0.0f, 1.0f, 0.5f};
    const std::string in = save(folder, "half.pfm", oneColour(cpr::PIXEL_FORMAT_RGBAF32, half, 16));
    const std::string out = folder.file("half.tga");
    ASSERT_EQ(runTool({in, out}), 0);
    const SmartReference<Image> result = ImageLoader::readFile(out.c_str());
    ASSERT_TRUE(result);
    const uint8_t* bgra = result->planes[0].data;
    // Linear 0.5 is sRGB 0.7354, about 188 (127 unencoded); bytes are
    // truncated, so 1.0 may land a step below 255. PFM keeps no alpha, so it
    // reads as 1.
    EXPECT_NEAR(bgra[2], 188, 1);
    EXPECT_EQ(bgra[1], 0);
    EXPECT_NEAR(bgra[0], 255, 1);
    EXPECT_EQ(bgra[3], 255);
}

TEST(imgconv, TallFloatPicturesAreEncodedRowForRow)
{
    // Taller than the bands the conversion works in: every row must land
    // where it was, encoded. Row y holds the linear value whose sRGB
    // encoding is the byte (37 y) mod 251, so that neighbouring rows differ.
    TempFolder folder;
    // With 150 rows, row 10 holds the byte 370 mod 251, which is 119, while row 11 holds 407 mod
    // 251, which is 156.
    const uint32_t width = 3, height = 150;
    const SmartReference<Image> image = Image::create(ImageDesc(width, height, cpr::PIXEL_FORMAT_RGBAF32));
    float* rgba = reinterpret_cast<float*>(image->planes[0].data);
    for (uint32_t y = 0; y < height; ++y) {
        // The byte is turned into linear light with the inverse sRGB curve, so encoding it back
        // should give the byte, within the one-step truncation.
        const double encoded = double((y * 37) % 251) / 255.0;
        const double linear = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
        for (uint32_t x = 0; x < width; ++x, rgba += 4)
            rgba[0] = rgba[1] = rgba[2] = rgba[3] = float(linear);
    }
    const std::string out = folder.file("tall.tga");
    ASSERT_EQ(runTool({save(folder, "tall.pfm", image), out}), 0);
    const SmartReference<Image> result = ImageLoader::readFile(out.c_str());
    ASSERT_TRUE(result);
    ASSERT_EQ(result->desc.height, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            ASSERT_NEAR(result->planes[0].data[(y * width + x) * 4 + 1], int((y * 37) % 251), 1) << x << ", " << y;
}

TEST(imgconv, Failures)
{
    TempFolder folder;
    const std::string picture =
        save(folder, "picture.tga", corvane_test::patternImage(ImageDesc(3, 2, cpr::PIXEL_FORMAT_BGRA8)));
    // A .bmp output ends with status 1, and the checks further down expect no picture.bmp to be
    // left behind.
    EXPECT_EQ(runTool({picture, folder.file("picture.bmp")}), 1);
    EXPECT_EQ(runTool({folder.file("missing.tga"), folder.file("out.tga")}), 1);
    EXPECT_EQ(runTool({"--info", folder.file("missing.tga")}), 1);
    // Bad arguments.
    EXPECT_EQ(runTool({picture}), 2);
    EXPECT_EQ(runTool({}), 2);
    EXPECT_TRUE(corvane_test::readFile(folder.file("picture.bmp")).empty());
    EXPECT_TRUE(corvane_test::readFile(folder.file("out.tga")).empty());
}

} // namespace
} // namespace vesk
