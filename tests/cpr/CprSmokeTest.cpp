#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

constexpr int kSize = 64;

struct Image
{
    bool read = false;
    std::vector<uint8_t> pixels; // R, G, B, A, top row first
};

Image readPNG(const std::string& path)
{
    Image result;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    image.format = PNG_FORMAT_RGBA;
    if (image.width != kSize || image.height != kSize) {
        png_image_free(&image);
        return result;
    }
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    result.read = png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) != 0;
    return result;
}

// The pixel at (x, y) counted from the bottom left, as the device counts.
std::vector<int> pixelAt(const Image& image, int x, int y)
{
    const size_t at = (size_t(kSize - 1 - y) * kSize + size_t(x)) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

} // namespace

// The quad covers pixels 8 to 56 and shows a 2 x 2 texture (red, green;
// blue, half-transparent white) blended over the clear colour; the scissor
// ends at x = 44.
TEST(CprSmoke, TheTexturedQuadShowsInsideTheScissorOnly)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("smoke.png");
    ASSERT_EQ(corvane_test::ChildProcess::run({CORVANE_CPR_SMOKE, path}), 0);
    const Image image = readPNG(path);
    ASSERT_TRUE(image.read);
    const std::vector<int> clear = {51, 102, 153, 255};
    const struct {
        int x, y;
        std::vector<int> color;
    } points[] = {
        {20, 20, {255, 0, 0, 255}},   {20, 44, {0, 0, 255, 255}},   {38, 20, {0, 255, 0, 255}},
        {38, 44, {153, 179, 204, 255}}, // half white over the clear colour
        {50, 20, clear},               {50, 44, clear}, // in the quad, outside the scissor
        {2, 2, clear},                 {20, 60, clear}, // outside the quad
    };
    for (const auto& point : points) {
        const std::vector<int> pixel = pixelAt(image, point.x, point.y);
        for (size_t channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(pixel[channel], point.color[channel], 2) << point.x << ", " << point.y;
    }
}

TEST(CprSmoke, WithoutAnOutputPathItSaysHowToRunIt)
{
    EXPECT_EQ(corvane_test::ChildProcess::run({CORVANE_CPR_SMOKE}), 2);
}

TEST(CprSmoke, AFileThatCannotBeWrittenFailsAndLeavesNothing)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("missing/smoke.png");
    EXPECT_EQ(corvane_test::ChildProcess::run({CORVANE_CPR_SMOKE, path}), 1);
    EXPECT_FALSE(readPNG(path).read);
    EXPECT_FALSE(readPNG(path + ".partial").read);
}
