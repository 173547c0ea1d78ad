/*
 * Locates the fixture files from the source tree and checks that an image matches the 3 x 2
 * reference picture in either BGRA8 or RGBA float format.
 */
#include "support/OtherProgramFiles.h"

#include <gtest/gtest.h>

#include <vector>

#include "cpr/src/PixelFormat.h"
#include "support/ImageFiles.h"

namespace corvane_test {

std::string otherProgramFile(const char* name)
{
    // CORVANE_SOURCE_DIR comes from the build, so the path does not depend on the working
    // directory.
    return std::string(CORVANE_SOURCE_DIR) + "/tests/platform/image/files/" + name;
}

void expectSourcePicture(const vesk::SmartReference<vesk::Image>& image, float tolerance)
{
    // An ASSERT failing here returns from this function only.
    ASSERT_TRUE(image);
    ASSERT_EQ(image->desc.width, 3u);
    ASSERT_EQ(image->desc.height, 2u);
    // R, G, B by row, bottom row first, as the image holds them.
    const int rgb[2][3][3] = {{{255, 255, 255}, {128, 64, 32}, {0, 0, 0}}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
    const bool floats = image->desc.format == cpr::PIXEL_FORMAT_RGBAF32;
    // Any other format fails before any pixel is read.
    ASSERT_TRUE(floats || image->desc.format == cpr::PIXEL_FORMAT_BGRA8);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            const int* want = rgb[y][x];
            if (floats) {
                const std::vector<float> got = floatsAt(image, x, y);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[c] * 255.0f, float(want[c]), tolerance) << x << ", " << y << " channel " << c;
                EXPECT_EQ(got[3], 1.0f) << x << ", " << y;
            } else {
                const std::vector<int> got = bytesAt(image, x, y);
                // B, G, R order: the pixel (128, 64, 32) is expected as {32, 64, 128, 255}.
                EXPECT_EQ(got, (std::vector<int>{want[2], want[1], want[0], 255})) << x << ", " << y;
            }
        }
    }
}

} // namespace corvane_test
