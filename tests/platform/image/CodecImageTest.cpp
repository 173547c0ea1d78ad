/*
 * Checks CodecImage::create against a table of sizes and formats, expecting either an image with
 * one level and one face or a null result paired with a reason string. It also checks that
 * multiplyBytes matches exact rounding of a * b / 255 for every pair of byte values.
 */
#include "corvane/platform/image/CodecImage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cpr/src/PixelFormat.h"

namespace vesk {
namespace {

TEST(CodecImage, SizesOutsideTheSharedLimitAreRefusedWithTheirReason)
{
    struct Case
    {
        uint32_t width;
        uint32_t height;
        uint8_t format;
        const char* failure;
    };
    // An empty failure string marks an accepted size. Width 32768 is accepted and 32769 is
    // refused, and a zero in either dimension is refused.
    const Case cases[] = {
        {3, 2, cpr::PIXEL_FORMAT_BGRA8, ""},
        {32768, 1, cpr::PIXEL_FORMAT_RGBAF16, ""},
        {0, 5, cpr::PIXEL_FORMAT_BGRA8, "size 0 x 5 is out of range"},
        {5, 0, cpr::PIXEL_FORMAT_BGRA8, "size 5 x 0 is out of range"},
        {32769, 1, cpr::PIXEL_FORMAT_BGRA8, "size 32769 x 1 is out of range"},
        // 8 GiB of half floats: refused without trying to allocate it.
        {32768, 32768, cpr::PIXEL_FORMAT_RGBAF16, "size 32768 x 32768 is out of range"},
    };
    for (const Case& c : cases) {
        std::string failure;
        const SmartReference<Image> image = CodecImage::create(c.width, c.height, c.format, failure);
        EXPECT_EQ(failure, c.failure);
        // The reference must be non-null exactly when no reason was written, so a refusal never
        // yields a partial image.
        EXPECT_EQ(bool(image), failure.empty()) << c.width << " x " << c.height;
        if (image) {
            EXPECT_EQ(image->desc.width, c.width);
            EXPECT_EQ(image->desc.height, c.height);
            EXPECT_EQ(image->desc.format, c.format);
            EXPECT_EQ(image->desc.mipLevels, 1);
            EXPECT_EQ(image->desc.faces, 1);
        }
    }
}

TEST(CodecImage, MultiplyBytesRoundsToTheNearest)
{
    // This covers all 65536 pairs. lround rounds halves away from zero, so for example 1 x 128
    // gives 128 / 255 ≈ 0.502, which rounds to 1.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b)
            ASSERT_EQ(CodecImage::multiplyBytes(a, b), unsigned(std::lround(a * b / 255.0))) << a << " x " << b;
}

} // namespace
} // namespace vesk
